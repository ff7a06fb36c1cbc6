// SPDX-License-Identifier: MIT
// One control of a window as both hosts share it: its place, font, focus rules and look, the
// input it takes (in its own coordinates), how it paints itself through a Canvas, and what a
// screen reader is told of it. A host shows it and hands in what the user does; the control
// tells the host through its ControlView when it has to be painted, placed or shown again.
#pragma once

#include <functional>
#include <string>

#include "Canvas.h"
#include "Geometry.h"

namespace ordalo {

class Form;
class FormHost;

enum class MouseButton { Left, Right, Middle, Other };
enum class Key { Space, Enter, Escape, Tab, Left, Up, Right, Down, ContextMenu, F10, Z, Other };

struct KeyEvent {
  Key key = Key::Other;
  bool shift = false;
  bool otherModifiers = false;  // Ctrl, Alt, the logo key, a keypad key
  bool control = false;         // Ctrl among them
  bool alt = false;             // Alt among them
  bool autoRepeat = false;      // sent again while the key is held

  bool Plain() const { return !shift && !otherModifiers; }
};

// What a control is to a screen reader; each host names it in its platform's terms.
enum class AccessibleRole {
  PushButton,
  CheckBox,
  RadioButton,
  Text,  // an editor, editable or read-only
  StaticText,
  Link,
  Picture,
  ProgressBar,
  TitleBar,
};

enum class EventResult {
  Ignored,  // not this control's event: a host passes it on
  Handled,  // taken; the look may have changed
  Clicked,  // a click is complete and OnClick has run
};

// What the model asks of the host's side of one control. Every call comes on the UI thread.
class ControlView {
 public:
  virtual ~ControlView() = default;
  virtual void Invalidate() = 0;    // paint it again (focus rules may have changed too)
  virtual void BoundsChanged() {}   // place it at Bounds()
  virtual void VisibleChanged() {}  // show or hide it as Visible() says
  virtual void TextChanged() {}     // code set the text of a native editor
  virtual void CheckedChanged() {}  // a check box or radio button changed its state
  virtual void ValueChanged() {}    // what AccessibleValue() says changed
};

class Control {
 public:
  explicit Control(std::string name);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The control's name in its window, as its member is named ("startButton").
  const std::string& Name() const { return name_; }

  // Left, top, width and height in the parent's coordinates (the window's client area, or the
  // control it lies on).
  const Rect& Bounds() const { return bounds_; }
  void SetBounds(const Rect& bounds);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  const Font& TextFont() const { return font_; }
  void SetTextFont(const Font& font);
  Control* Parent() const { return parent_; }
  Form* Owner() const { return owner_; }

  // Reached by Tab.
  virtual bool TabStop() const { return false; }
  // A press of the mouse on it gives it the focus.
  virtual bool ClickFocus() const { return false; }

  // What a screen reader says of it: its role, its name (the one set, or else its caption
  // without the blanks at its end), and its value where it has one (the field's text, the
  // progress).
  virtual AccessibleRole Role() const { return AccessibleRole::StaticText; }
  std::string AccessibleName() const;
  void SetAccessibleName(std::string name) { accessibleName_ = std::move(name); }
  virtual std::string AccessibleValue() const { return {}; }
  // What a complete click does, for a screen reader's default action; nothing where a click
  // does nothing.
  virtual void Click() {}

  // What the host reports: the keyboard focus, the pointer over the control, and whether a
  // window of the application is active.
  bool Focused() const { return focused_; }
  void SetFocused(bool focused);
  void SetPointerOver(bool over);
  void SetApplicationActive(bool active);
  // Under the pointer while a window of the application is active.
  bool Hot() const { return pointerOver_ && applicationActive_; }
  // The flat look's white face: focused, or hot.
  bool Lit() const { return focused_ || Hot(); }
  // Focused in a window whose focus is shown: the keyboard has been used there.
  bool ShowsFocus() const;
  // The control's window was activated or deactivated.
  virtual void WindowActivated(bool active) { (void)active; }

  virtual EventResult MouseDown(MouseButton button, Point at);
  virtual EventResult MouseMove(Point at);
  virtual EventResult MouseUp(MouseButton button, Point at);
  // The second press of a double click; for most controls simply a press.
  virtual EventResult MouseDoubleClick(MouseButton button, Point at) {
    return MouseDown(button, at);
  }
  virtual EventResult KeyDown(const KeyEvent& key);
  virtual EventResult KeyUp(const KeyEvent& key);

  // Paints the control in its own coordinates, (0, 0) at its top-left corner; nothing falls
  // outside Bounds().
  virtual void Paint(Canvas& canvas) const;

  // The window's handler of a complete click.
  std::function<void()> OnClick;

  void SetView(ControlView* view) { view_ = view; }

  // For controls outside any window: how labels measure their text.
  void SetMeasure(const TextMeasure* measure) { measure_ = measure; }

 protected:
  Rect Area() const { return {0, 0, bounds_.width, bounds_.height}; }
  ControlView* View() const { return view_; }
  void Invalidate() const;
  // Runs OnClick; the result to hand back for the event that completed the click.
  EventResult FireClick();
  // The host of the window the control lies in, if any.
  FormHost* Host() const;
  const TextMeasure* Measure() const { return measure_; }
  virtual void Resized() {}
  virtual void FontChanged() {}
  // The caption a screen reader takes as the name where none is set.
  virtual std::string CaptionText() const { return {}; }
  virtual void FocusLost() {}

 private:
  friend class Form;

  std::string name_;
  std::string accessibleName_;
  Rect bounds_;
  bool visible_ = true;
  Font font_;
  Control* parent_ = nullptr;
  Form* owner_ = nullptr;
  const TextMeasure* measure_ = nullptr;
  ControlView* view_ = nullptr;
  bool focused_ = false;
  bool pointerOver_ = false;
  bool applicationActive_ = false;
};

// How the flat buttons, the check box and the labels are pressed: the left mouse button counts
// as a click only when it is released over the control, and (where the control uses the keys)
// while it has the focus the space bar presses it: down while held, a click on release.
class FlatPress {
 public:
  EventResult MouseDown(MouseButton button);
  EventResult MouseMove(bool inside);
  // Clicked here only says the click is complete; the control acts on it.
  EventResult MouseUp(MouseButton button, bool inside);
  EventResult KeyDown(const KeyEvent& key);
  EventResult KeyUp(const KeyEvent& key);
  // A key release that goes to another control must not leave this one pressed.
  void FocusLost() { spaceDown_ = false; }

  // Shown pressed: the left button is held over the control, or the space bar is down.
  bool Down() const { return (mouseDown_ && pointerInside_) || spaceDown_; }

 private:
  bool mouseDown_ = false;
  bool pointerInside_ = false;
  bool spaceDown_ = false;
};

}  // namespace ordalo
