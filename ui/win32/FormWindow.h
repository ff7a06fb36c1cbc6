// SPDX-License-Identifier: MIT
// One native window that shows one form model as a single surface: it paints the form through
// a GdiCanvas, hands it the mouse and keys in client coordinates, its activation and the
// keyboard focus, and keeps a native EDIT inside the frame of each flat edit and memo, whose
// typing, focus, pointer and Tab it passes on to the form.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "Form.h"

namespace ordalo {

class NativeEditor;

class FormWindow {
 public:
  FormWindow();
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // Makes the hidden window for `form`: borderless, of the form's client size, registered as
  // the window class `className`, by which other programs find it. An owned window stays above its
  // owner and has no task-bar button of its own. A close request (the system's, or the form's
  // host asking) calls `onClose`.
  void Create(Form& form, const wchar_t* className, HWND owner, std::function<void()> onClose);
  HWND Handle() const { return window_; }

  // Shows and activates it; the first time in the middle of the work area of its owner's
  // screen (its own when it has no owner).
  void Show();
  void Hide();

  Point Position() const;
  void MoveTo(Point topLeft);
  // The form gave `control` the focus: the native focus goes to its editor, or to the window.
  void FocusMoved(Control* control);
  // Paints the control's place again soon.
  void InvalidateControl(const Control& control);

 private:
  friend class NativeEditor;

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void MouseButton(UINT message, WPARAM wParam, LPARAM lParam);
  // The pointer is at a point of the screen: over the window, or gone from it.
  void PointerAt(POINT screen);
  void TrackLeave(HWND window);
  bool SetPointerShape();
  // Whether the native focus is in this window (on it or on one of its editors).
  bool Owns(HWND focus) const;
  // The control that has the form's focus shows it exactly while the window has the native one.
  void SyncFocus(bool windowHasFocus);
  void EditorFocused(NativeEditor& editor);
  NativeEditor* EditorOf(const Control* control) const;
  NativeEditor* EditorOf(HWND window) const;

  Form* form_ = nullptr;
  HWND window_ = nullptr;
  HWND owner_ = nullptr;
  std::function<void()> onClose_;
  std::vector<std::unique_ptr<ControlView>> views_;
  std::vector<NativeEditor*> editors_;
  // Where the form's focus is, also while the window is inactive and no control shows it.
  Control* focusTarget_ = nullptr;
  bool trackingLeave_ = false;
};

}  // namespace ordalo
