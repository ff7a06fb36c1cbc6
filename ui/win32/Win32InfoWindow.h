// SPDX-License-Identifier: MIT
// The Info window on Win32: a borderless window owned by the main window, over the model's
// InfoWindow, shown modally; the picture comes from the program's resources.
#pragma once

#include "InfoWindow.h"
#include "Win32Form.h"

namespace ordalo {

// The Info window's class, by which other programs find it.
inline constexpr const wchar_t* kInfoWindowClass = L"OrdaloInfoWindow";

class Win32InfoWindow : public Win32Form<FormHost, InfoWindow> {
 public:
  // Made hidden, owned by `owner`; the links go to `opener`.
  Win32InfoWindow(HWND owner, LinkOpener& opener);

  // Shows the window with its owner disabled and returns when it is closed.
  void ShowModal();

 private:
  HWND owner_;
};

}  // namespace ordalo
