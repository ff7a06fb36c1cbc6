// SPDX-License-Identifier: MIT
// The main window on Win32: the application's borderless window over the model's MainWindow;
// the handlers and the run live in the model.
#pragma once

#include "MainWindow.h"
#include "Win32Form.h"

namespace ordalo {

class Win32InfoWindow;

// The main window's class, by which other programs find it.
inline constexpr const wchar_t* kMainWindowClass = L"OrdaloMainWindow";
// Set on the main window while a run or an undo is at work.
inline constexpr const wchar_t* kBusyProperty = L"ordalo.Busy";

class Win32MainWindow : public Win32Form<MainWindowHost, MainWindow> {
 public:
  // The questions, messages and the folder picker go through `dialogs`, which must outlive the
  // window. Closing the window ends the message loop.
  explicit Win32MainWindow(Dialogs& dialogs);

  // The Info window that infoButton shows modally (not owned).
  void SetInfoWindow(Win32InfoWindow* infoWindow) { infoWindow_ = infoWindow; }
  void Show() { window_.Show(); }

  // The task bar shows the window's own text.
  void SetApplicationTitle(const std::string& title) override;
  void ShowInfoWindow() override;
  void ProcessPendingEvents() override;
  // The system's popup menu in the flat look, at the place asked (WindowMenu.h).
  std::optional<MenuCommand> ShowMenu(const std::vector<MenuEntry>& entries, Point at) override;
  void MinimiseWindow() override;
  // The window's property kBusyProperty says it: the installer leaves a busy window open.
  void SetBusy(bool busy) override;

 private:
  Win32InfoWindow* infoWindow_ = nullptr;
};

}  // namespace ordalo
