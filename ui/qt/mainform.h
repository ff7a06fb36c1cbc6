// SPDX-License-Identifier: MIT
// The main window on Qt: a borderless QWidget whose widgets show the controls of the model's
// MainWindow and hand it their input; the handlers and the run live in the model.
#pragma once

#include <QWidget>
#include <memory>

#include "MainWindow.h"
#include "QtFormHost.h"

class QDialog;

namespace ordalo {

class TFlatButton;
class TFlatCheckBox;
class TFlatEdit;
class TFlatMemo;
class TFlatProgressBar;
class TFlatRadioButton;
class TFlatTitlebar;
class TLabel;

class TForm1 : public QWidget, public QtFormHost<MainWindowHost> {
  Q_OBJECT

 public:
  // The questions, messages and the folder picker go through `dialogs`, which must outlive the
  // window.
  explicit TForm1(Dialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  MainWindow& Model() { return *model_; }

  // The Info window that FlatButton3 shows modally (not owned).
  void SetInfoWindow(QDialog* infoWindow) { infoWindow_ = infoWindow; }

  TFlatTitlebar* FlatTitlebar1;
  TFlatButton* FlatButton4;
  TLabel* Label1;
  TFlatEdit* FlatEdit1;
  TFlatButton* FlatButton1;
  TFlatRadioButton* FlatRadioButton1;
  TFlatRadioButton* FlatRadioButton2;
  TFlatRadioButton* FlatRadioButton3;
  TFlatCheckBox* FlatCheckBox1;
  TLabel* Label2;
  TFlatButton* FlatButton2;
  TFlatButton* FlatButton3;
  TFlatMemo* FlatMemo1;
  TFlatProgressBar* FlatProgressBar1;

  void SetApplicationTitle(const std::string& title) override;
  void ShowInfoWindow() override;
  void ProcessPendingEvents() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  std::unique_ptr<MainWindow> model_;
  FormWidgets widgets_;
  QDialog* infoWindow_ = nullptr;
};

}  // namespace ordalo
