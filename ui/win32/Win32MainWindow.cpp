// SPDX-License-Identifier: MIT
#include "Win32MainWindow.h"

#include "ApiText.h"
#include "Win32InfoWindow.h"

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
