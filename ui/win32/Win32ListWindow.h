// SPDX-License-Identifier: MIT
// The list window on Win32: a borderless window owned by the main window, over the model's
// ListWindow, shown modally.
#pragma once

#include "ListWindow.h"
#include "Win32Form.h"

namespace ordalo {

// The list window's class, by which other programs find it.
inline constexpr const wchar_t* kListWindowClass = L"OrdaloListWindow";

class Win32ListWindow : public Win32Form<FormHost, ListWindow> {
 public:
  // Made hidden, owned by `owner`.
  explicit Win32ListWindow(HWND owner);

  // Shows the window with its owner disabled and returns when it is closed.
  void ShowModal();

 private:
  HWND owner_;
};

}  // namespace ordalo
