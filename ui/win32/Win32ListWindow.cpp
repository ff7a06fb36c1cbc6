// SPDX-License-Identifier: MIT
#include "Win32ListWindow.h"

#include "ApiText.h"

namespace ordalo {

Win32ListWindow::Win32ListWindow(HWND owner) : Win32Form(), owner_(owner) {
  // Closing only hides it: the owner comes back first, so that it takes the activation.
  window_.Create(model_, kListWindowClass, owner, [this] {
    ::EnableWindow(owner_, TRUE);
    window_.Hide();
  });
}

void Win32ListWindow::ShowModal() {
  ::SetWindowTextW(window_.Handle(), ApiText(model_.titleBar.Caption()).c_str());
  model_.MoveFocus(model_.InitialFocus());
  window_.ShowModal(owner_);
}

}  // namespace ordalo
