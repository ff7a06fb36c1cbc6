// SPDX-License-Identifier: MIT
// The main window on Qt: a borderless QWidget whose widgets show the controls of the model's
// MainWindow and hand it their input; the handlers and the run live in the model.
#pragma once

#include <QWidget>
#include <memory>

#include "MainWindow.h"
#include "QtFormHost.h"

class QDialog;
class QMenu;

namespace ordalo {

class QtFlatButton;
class QtFlatCheckBox;
class QtFlatEdit;
class QtFlatMemo;
class QtFlatProgressBar;
class QtFlatRadioButton;
class QtFlatTitlebar;
class QtLabel;

class QtMainWindow : public QWidget, public QtFormHost<MainWindowHost> {
  Q_OBJECT

 public:
  // The questions, messages and the folder picker go through `dialogs`, which must outlive the
  // window.
  explicit QtMainWindow(Dialogs& dialogs, QWidget* parent = nullptr);
  ~QtMainWindow() override;

  MainWindow& Model() { return *model_; }

  // The Info window that infoButton shows modally (not owned).
  void SetInfoWindow(QDialog* infoWindow) { infoWindow_ = infoWindow; }

  // The widgets of the model's controls of the same names.
  QtFlatTitlebar* titleBar;
  QtFlatButton* closeButton;
  QtLabel* folderLabel;
  QtFlatEdit* folderEdit;
  QtFlatButton* browseButton;
  QtFlatRadioButton* fileNameModeButton;
  QtFlatRadioButton* artistModeButton;
  QtFlatRadioButton* albumModeButton;
  QtFlatCheckBox* capitaliseCheckBox;
  QtLabel* capitaliseSecondLine;
  QtFlatButton* startButton;
  QtFlatButton* infoButton;
  QtFlatMemo* helpText;
  QtFlatProgressBar* progressBar;

  void SetApplicationTitle(const std::string& title) override;
  void ShowInfoWindow() override;
  void ProcessPendingEvents() override;
  std::optional<MenuCommand> ShowMenu(const std::vector<MenuEntry>& entries, Point at) override;
  void MinimiseWindow() override;

  // The window's menu, while it is open (for the tests).
  QMenu* OpenMenu() const { return openMenu_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  // Folders and files dropped from a file manager, over any part of the window.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // The window's keys (its menu, Ctrl+Z) reach the model before any of its widgets.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<MainWindow> model_;
  QDialog* infoWindow_ = nullptr;
  QMenu* openMenu_ = nullptr;
};

}  // namespace ordalo
