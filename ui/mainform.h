// SPDX-License-Identifier: MIT
// The main window: a borderless window with its own title bar, the directory field with a
// browse button, the three ways of naming folders, the capitalise option, Start and Info, a
// help text and the progress bar of the run.
#pragma once

#include <QWidget>
#include <memory>

class QDialog;

namespace ordalo {

class Dialogs;
class TFlatButton;
class TFlatCheckBox;
class TFlatEdit;
class TFlatMemo;
class TFlatProgressBar;
class TFlatRadioButton;
class TFlatTitlebar;
class TLabel;
class TMP3Tag;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // The questions, messages and the folder picker go through `dialogs`, which must outlive the
  // window.
  explicit TForm1(Dialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  // The Info window that FlatButton3 shows modally (not owned).
  void SetInfoWindow(QDialog* infoWindow) { infoWindow_ = infoWindow; }
  // True while FlatButton2Click is working through a run.
  bool Running() const { return running_; }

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
  // The tag reader of the tag modes; lives as long as the window. A test may put in one whose
  // reads fail.
  std::unique_ptr<TMP3Tag> MP3Tag1;

 public slots:
  void FormCreate();
  void FlatButton1Click();
  void FlatButton2Click();
  void FlatButton3Click();
  void FlatButton4Click();
  void Label2Click();

 protected:
  void FormPaint();
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class RunFrontEnd;

  Dialogs& dialogs_;
  QDialog* infoWindow_ = nullptr;
  bool placed_ = false;
  bool running_ = false;
  bool closeRequested_ = false;  // a close request came during a run
};

}  // namespace ordalo
