// SPDX-License-Identifier: MIT
// The list window on Qt: a borderless QDialog whose widgets show the controls of the model's
// ListWindow.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "ListWindow.h"
#include "QtFormHost.h"

namespace ordalo {

class QtFlatButton;
class QtFlatMemo;
class QtFlatTitlebar;
class QtLabel;

class QtListWindow : public QDialog, public QtFormHost<FormHost> {
  Q_OBJECT

 public:
  explicit QtListWindow(QWidget* parent = nullptr);
  ~QtListWindow() override;

  ListWindow& Model() { return *model_; }

  // The widgets of the model's controls of the same names.
  QtFlatTitlebar* titleBar;
  QtFlatButton* closeButton;
  std::array<QtLabel*, ListWindow::kHeadingLines> headingLines;
  QtFlatMemo* listText;
  QtFlatButton* okButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  std::unique_ptr<ListWindow> model_;
};

}  // namespace ordalo
