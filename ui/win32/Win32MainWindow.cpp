// SPDX-License-Identifier: MIT
#include "Win32MainWindow.h"

#include "ApiText.h"
#include "Win32InfoWindow.h"
#include "WindowMenu.h"

namespace ordalo {

Win32MainWindow::Win32MainWindow(Dialogs& dialogs) : Win32Form(dialogs) {
  window_.Create(model_, kMainWindowClass, nullptr, [this] {
    if (!model_.OnCloseRequest()) return;
    ::DestroyWindow(window_.Handle());
    ::PostQuitMessage(0);
  });
  // A drop the window does not take gets the system's sound: Explorer shows no refusal.
  window_.AcceptDroppedFiles([this](const std::vector<std::string>& paths) {
    if (!model_.OnDropped(paths)) ::MessageBeep(MB_ICONWARNING);
  });
  model_.MoveFocus(model_.InitialFocus());
  model_.OnCreated();
}

void Win32MainWindow::SetApplicationTitle(const std::string& title) {
  ::SetWindowTextW(window_.Handle(), ApiText(title).c_str());
}

void Win32MainWindow::ShowInfoWindow() {
  if (infoWindow_) infoWindow_->ShowModal();
}

std::optional<MenuCommand> Win32MainWindow::ShowMenu(const std::vector<MenuEntry>& entries,
                                                     Point at) {
  // The model's point is in the window's pixels at 96 dpi.
  const UINT dpi = WindowDpi(window_.Handle());
  POINT screen{::MulDiv(at.x, static_cast<int>(dpi), 96),
               ::MulDiv(at.y, static_cast<int>(dpi), 96)};
  ::ClientToScreen(window_.Handle(), &screen);
  WindowMenu menu(entries, model_.TextFont(), static_cast<double>(dpi) / kLayoutDpi);
  return menu.Track(window_.Handle(), screen);
}

void Win32MainWindow::MinimiseWindow() {
  ::ShowWindow(window_.Handle(), SW_MINIMIZE);
}

void Win32MainWindow::SetBusy(bool busy) {
  if (busy)
    ::SetPropW(window_.Handle(), kBusyProperty, reinterpret_cast<HANDLE>(1));
  else
    ::RemovePropW(window_.Handle(), kBusyProperty);
}

// A quit message that arrives during a run is put back for the main loop.
void Win32MainWindow::ProcessPendingEvents() {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace ordalo
