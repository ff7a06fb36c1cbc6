// SPDX-License-Identifier: MIT
// A window as both hosts share it: its controls in the order they lie on each other, the tab
// order and focus rules, and what the window does with the user's input. A host makes the
// platform's window for it and implements FormHost.
//
// Two ways to host a form: a native child per control (the Qt widgets) hands each control its
// own events; a single native surface for the whole window (a Win32 window) hands the form the
// window's mouse and keys in client coordinates and paints it with Paint, and the form finds
// the control, keeps the mouse with the control that was pressed, tracks the pointer and moves
// the focus.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Canvas.h"
#include "Control.h"

namespace ordalo {

// What a window model needs of the platform's window.
class FormHost {
 public:
  virtual ~FormHost() = default;
  // Closes the window as a close request from the system does (a modal showing ends).
  virtual void CloseWindow() = 0;
  // The window's top-left corner on the screen.
  virtual Point WindowPosition() const = 0;
  virtual void MoveWindow(Point topLeft) = 0;
  // Lets the platform move the window with the pointer; false where it leaves that to the
  // window.
  virtual bool StartSystemMove() = 0;
  // A single-surface host moves its native keyboard focus: to the control's native editor, or
  // to the window itself.
  virtual void FocusMoved(Control* control) { (void)control; }
};

class Form {
 public:
  Form(FormHost& host, const TextMeasure& measure, std::string caption, Size clientSize);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  FormHost& Host() const { return host_; }
  const TextMeasure& Measure() const { return measure_; }
  const std::string& Caption() const { return caption_; }
  Size ClientSize() const { return clientSize_; }
  const Font& TextFont() const { return font_; }

  // Every control, each after the one it lies on.
  const std::vector<Control*>& Controls() const { return controls_; }
  Control* Find(std::string_view name) const;
  // Where a control lies in the client area.
  Rect WindowRect(const Control& control) const;
  // Shown, its parents too.
  bool Showing(const Control& control) const;
  // The top shown control at a point of the client area.
  Control* ControlAt(Point at) const;

  // The controls in tab order; those that are no tab stop now hold their places in it.
  const std::vector<Control*>& TabOrder() const { return tabOrder_; }
  // The next tab stop after `from` (or before it), round the end; from a control outside the
  // order, or none, the first (or last) one. Null when there is no tab stop.
  Control* NextTabStop(const Control* from, bool forward) const;
  Control* FocusedControl() const;
  // Where the focus is when the window opens; none: on the window itself.
  Control* InitialFocus() const { return initialFocus_; }
  // Enter and Esc: the window has no key of its own, so they do nothing.
  static bool KeyDoesNothing(const KeyEvent& key);
  // The focus is shown (the dotted mark on a button, link or picture) once the keyboard has
  // been used in the window, as Windows keeps focus cues hidden until then: a mouse user sees
  // the window as ever.
  bool FocusShown() const { return focusShown_; }
  // A key went down in the window, whoever takes it: Tab, an arrow key or the space bar shows
  // the focus from then on. A host that hands keys to the controls itself tells the window here.
  void KeyPressed(const KeyEvent& key);
  // True the first time a window is shown, when it goes to the middle of the screen; later
  // showings keep the place it was left at.
  bool PlaceOnFirstShow();

  // A key the window itself answers before the focused control gets it (a shortcut, the keys
  // of a window's menu); true when it was taken. A host that hands keys to the controls itself
  // asks it first.
  virtual bool WindowKey(const KeyEvent& key) {
    (void)key;
    return false;
  }

  // The window's own face beneath the controls.
  virtual void PaintBackground(Canvas& canvas) const { (void)canvas; }

  // A single-surface host's side: the window and every shown control.
  void Paint(Canvas& canvas) const;
  void MouseDown(MouseButton button, Point at);
  void MouseMove(Point at);
  void MouseUp(MouseButton button, Point at);
  void MouseDoubleClick(MouseButton button, Point at);
  void MouseLeave();
  // True when the window took the key (a control's, Tab, or one that does nothing).
  bool KeyDown(const KeyEvent& key);
  bool KeyUp(const KeyEvent& key);
  // Gives a control the focus (or none) and tells the host.
  void MoveFocus(Control* control);
  // The window was activated or deactivated; some window of the application is active or none.
  void WindowActivated(bool active);
  void ApplicationActivated(bool active);

 protected:
  void Add(Control& control, Control* parent = nullptr);
  void SetTabOrder(std::vector<Control*> order) { tabOrder_ = std::move(order); }
  void SetInitialFocus(Control& control) { initialFocus_ = &control; }

 private:
  Point Local(const Control& control, Point at) const;
  void SetHot(Control* control);

  FormHost& host_;
  const TextMeasure& measure_;
  std::string caption_;
  Size clientSize_;
  Font font_;
  std::vector<Control*> controls_;
  std::vector<Control*> tabOrder_;
  Control* initialFocus_ = nullptr;
  bool placed_ = false;
  bool focusShown_ = false;
  // Single-surface input: the control under the pointer and the one that has the mouse while
  // buttons are held.
  Control* hot_ = nullptr;
  Control* captured_ = nullptr;
  int buttonsDown_ = 0;
};

}  // namespace ordalo
