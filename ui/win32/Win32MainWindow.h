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

 private:
  Win32InfoWindow* infoWindow_ = nullptr;
};

}  // namespace ordalo
