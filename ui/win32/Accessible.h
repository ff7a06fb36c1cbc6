// SPDX-License-Identifier: MIT
// What a screen reader learns of the windows on Windows, through Active Accessibility (MSAA):
// one IAccessible for a form window's client area, whose children are the model's controls as
// the model describes them (role, name, state, value, a click as the default action), and one
// for the native editor of a flat edit or memo, which is that control alone. Both are answered
// on WM_GETOBJECT; each keeps only window handles and asks the window at every call, so that a
// reader may hold one after its window is gone.
#pragma once

#include <windows.h>

namespace ordalo {

class Control;
class FormWindow;

// The answer to WM_GETOBJECT for the client area of `window` (a FormWindow's), with `control`
// the control a native editor shows, or null for the window itself. 0 where the window has
// gone, so that Windows answers in its own way.
LRESULT AnswerAccessibleObject(HWND window, const Control* control, WPARAM flags);

// A control's child id in its window: its place among the window's controls, from 1. A screen
// reader learns of the focus, a changed state or value through the window's OBJID_CLIENT and this
// id (NotifyWinEvent).
LONG AccessibleChildId(const FormWindow& window, const Control& control);

}  // namespace ordalo
