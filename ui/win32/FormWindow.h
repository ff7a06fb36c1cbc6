// SPDX-License-Identifier: MIT
// One native window that shows one form model as a single surface: it paints the form through
// a GdiCanvas, hands it the mouse and keys in client coordinates, its activation and the
// keyboard focus, and keeps a native EDIT inside the frame of each flat edit and memo, whose
// typing, focus, pointer and Tab it passes on to the form. The form's pixels are drawn at the
// window's DPI (the program is per-monitor aware), and a screen reader learns of the form
// through Active Accessibility (Accessible.h).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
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

  // Files and folders dropped from Explorer (DragAcceptFiles) reach `onDrop` by their full paths.
  void AcceptDroppedFiles(std::function<void(const std::vector<std::string>&)> onDrop);

  // Shows and activates it; the first time in the middle of the work area of its owner's
  // screen (its own when it has no owner).
  void Show();
  void Hide();
  // Shows it with `owner` disabled and returns when it is hidden again (or the application
  // ends, whose quit message goes back to the main loop).
  void ShowModal(HWND owner);

  // The window's top-left corner on the screen, and moving it, in the form's pixels.
  Point Position() const;
  void MoveTo(Point topLeft);
  // The form gave `control` the focus: the native focus goes to its editor, or to the window.
  void FocusMoved(Control* control);
  // Paints the control's place again soon.
  void InvalidateControl(const Control& control);
  // Device pixels to each of the form's: the window's DPI over 96.
  double Scale() const { return scale_; }

  // For a screen reader's questions: the window of a handle, while it is one of these windows
  // and shows its form (null otherwise); its form; whether the native focus is in it; the native
  // editor of a control; a control's place on the screen in device pixels (the client area's
  // for none) and the control at a point of the screen.
  static FormWindow* FromHandle(HWND window);
  Form* Model() const { return form_; }
  bool HasFocus() const { return Owns(::GetFocus()); }
  HWND EditorWindow(const Control* control) const;
  RECT ScreenRect(const Control* control) const;
  const Control* ControlAtScreen(POINT screen) const;
  // A screen reader's default action: the control is clicked once the messages in hand are
  // handled.
  void ClickLater(const Control& control);
  // Tells a screen reader of the control's focus, its new state or value (EVENT_OBJECT_...).
  void Announce(DWORD event, const Control& control) const;

 private:
  friend class NativeEditor;

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void MouseButton(UINT message, WPARAM wParam, LPARAM lParam);
  // A point of the client area in device pixels as the form's.
  Point ModelPoint(int x, int y) const;
  // The window's size for its DPI, and everything placed again after a change of DPI.
  void ApplyScale(UINT dpi);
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
  std::function<void(const std::vector<std::string>&)> onDrop_;
  std::vector<std::unique_ptr<ControlView>> views_;
  std::vector<NativeEditor*> editors_;
  // Where the form's focus is, also while the window is inactive and no control shows it.
  Control* focusTarget_ = nullptr;
  bool trackingLeave_ = false;
  double scale_ = 1.0;
};

}  // namespace ordalo
