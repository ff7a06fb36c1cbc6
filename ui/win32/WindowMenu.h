// SPDX-License-Identifier: MIT
// The main window's menu on Win32 in the flat look of the Linux one: the system's popup menu
// underneath (its keys, mnemonics and Active Accessibility stay the system's), its items drawn
// by their owner window through GDI at the window's DPI, its background the window's grey.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "MainWindow.h"

namespace ordalo {

// What an item's owner draws, kept while the menu is open; the item's data points at it.
struct WindowMenuItem {
  std::wstring caption;   // with "&" before the letter that chooses it
  std::wstring shortcut;  // or empty
  bool checked = false;
  bool separator = false;
  Font font;
  double scale = 1.0;
};

// `entries` as a popup menu in `font` at `scale` device pixels to the window's pixel, with a
// separator after "Alle Musikdateien" as Windows has before a window's own entries.
class WindowMenu {
 public:
  WindowMenu(const std::vector<MenuEntry>& entries, const Font& font, double scale);
  ~WindowMenu();
  WindowMenu(const WindowMenu&) = delete;
  WindowMenu& operator=(const WindowMenu&) = delete;

  HMENU Handle() const { return menu_; }
  // Shows it owned by `owner`, its top-left corner at `screen`; returns the entry chosen, or
  // nothing when it was closed without a choice. The owner's window procedure must pass
  // WM_MEASUREITEM, WM_DRAWITEM and WM_MENUCHAR to the functions below.
  std::optional<MenuCommand> Track(HWND owner, POINT screen);

 private:
  HMENU menu_;
  HBRUSH background_;
  double scale_;
  std::vector<MenuCommand> commands_;
  std::vector<WindowMenuItem> looks_;
};

// The owner's answers for the menu's items; false (or nothing) for what is not such an item.
bool MeasureWindowMenuItem(MEASUREITEMSTRUCT& item);
bool DrawWindowMenuItem(const DRAWITEMSTRUCT& item);
// A letter typed in the open menu chooses the entry whose caption has it after "&": owner-drawn
// items are not searched by every system.
std::optional<LRESULT> AnswerWindowMenuChar(HMENU menu, wchar_t letter);

}  // namespace ordalo
