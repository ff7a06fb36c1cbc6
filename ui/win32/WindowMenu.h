// SPDX-License-Identifier: MIT
// The main window's menu on Win32 in the flat look of the Linux one: the system's popup menu
// underneath (its keys, mnemonics and Active Accessibility stay the system's), its items drawn
// by their owner window through GDI at the window's DPI, its background the window's grey.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "Canvas.h"
#include "MainWindow.h"

namespace ordalo {

// Shows `entries` as a popup menu owned by `owner`, its top-left corner at `screen`, in `font`;
// returns the entry chosen, or nothing when it was closed without a choice. The owner's window
// procedure must pass WM_MEASUREITEM, WM_DRAWITEM and WM_MENUCHAR to the functions below.
std::optional<MenuCommand> TrackWindowMenu(HWND owner, const std::vector<MenuEntry>& entries,
                                           const Font& font, POINT screen);

// The owner's answers for the menu's items; false (or nothing) for what is not such an item.
bool MeasureWindowMenuItem(MEASUREITEMSTRUCT& item);
bool DrawWindowMenuItem(const DRAWITEMSTRUCT& item);
// A letter typed in the open menu chooses the entry whose caption has it after "&": owner-drawn
// items are not searched by every system.
std::optional<LRESULT> AnswerWindowMenuChar(HMENU menu, wchar_t letter);

}  // namespace ordalo
