// SPDX-License-Identifier: MIT
#include "Form.h"

#include <algorithm>

namespace ordalo {

// Routes a window's input and painting through one list of controls, kept in stacking order:
// painting walks it forwards, hit testing backwards, so the last control added lies on top. Mouse
// events go to the captured control if there is one, otherwise to the one under the pointer, with
// the point made local first. Keys pass WindowKey, then Tab, then the focused control. The focus
// is read from the controls' own flags, which MoveFocus changes.
Form::Form(FormHost& host, const TextMeasure& measure, std::string caption, Size clientSize)
    : host_(host), measure_(measure), caption_(std::move(caption)), clientSize_(clientSize) {}

Form::~Form() = default;

// Only the address is kept, so the control must outlive its use here. Add a parent before its
// children, or it is painted over them and takes their clicks.
void Form::Add(Control& control, Control* parent) {
  control.owner_ = this;
  control.parent_ = parent;
  control.measure_ = &measure_;
  control.font_ = font_;
  controls_.push_back(&control);
}

Control* Form::Find(std::string_view name) const {
  for (Control* control : controls_)
    if (control->Name() == name) return control;
  return nullptr;
}

Rect Form::WindowRect(const Control& control) const {
  Rect rect = control.Bounds();
  for (const Control* parent = control.Parent(); parent; parent = parent->Parent()) {
    rect.left += parent->Bounds().left;
    rect.top += parent->Bounds().top;
  }
  return rect;
}

bool Form::Showing(const Control& control) const {
  for (const Control* c = &control; c; c = c->Parent())
    if (!c->Visible()) return false;
  return true;
}

Control* Form::ControlAt(Point at) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if (Showing(**it) && WindowRect(**it).Contains(at)) return *it;
  return nullptr;
}

Control* Form::NextTabStop(const Control* from, bool forward) const {
  const auto count = static_cast<int>(tabOrder_.size());
  if (count == 0) return nullptr;
  const auto found = std::find(tabOrder_.begin(), tabOrder_.end(), from);
  // Starts one place outside the order: with 4 entries, -1 steps forward to 0 and 4 steps back to
  // 3.
  int index = found == tabOrder_.end() ? (forward ? -1 : count)
                                       : static_cast<int>(found - tabOrder_.begin());
  // The last of the `count` steps lands on `from` again, so a sole tab stop is its own successor.
  for (int step = 0; step < count; ++step) {
    // The second modulo mends C++'s negative remainder: back from 0 of 4 gives -1, then 3.
    index = ((forward ? index + 1 : index - 1) % count + count) % count;
    Control* candidate = tabOrder_[static_cast<std::size_t>(index)];
    if (candidate->TabStop() && Showing(*candidate)) return candidate;
  }
  return nullptr;
}

Control* Form::FocusedControl() const {
  for (Control* control : controls_)
    if (control->Focused()) return control;
  return nullptr;
}

bool Form::KeyDoesNothing(const KeyEvent& key) {
  return key.key == Key::Enter || key.key == Key::Escape;
}

void Form::KeyPressed(const KeyEvent& key) {
  if (focusShown_) return;
  switch (key.key) {
    case Key::Tab:
    case Key::Left:
    case Key::Up:
    case Key::Right:
    case Key::Down:
    case Key::Space:
      break;
    default:
      return;
  }
  focusShown_ = true;
  if (Control* focused = FocusedControl()) focused->Invalidate();
}

bool Form::PlaceOnFirstShow() {
  if (placed_) return false;
  placed_ = true;
  return true;
}

void Form::Paint(Canvas& canvas) const {
  PaintBackground(canvas);
  for (const Control* control : controls_) {
    if (!Showing(*control)) continue;
    OffsetCanvas inside(canvas, WindowRect(*control).TopLeft());
    control->Paint(inside);
  }
}

Point Form::Local(const Control& control, Point at) const {
  return at - WindowRect(control).TopLeft();
}

void Form::SetHot(Control* control) {
  if (control == hot_) return;
  if (hot_) hot_->SetPointerOver(false);
  hot_ = control;
  if (hot_) hot_->SetPointerOver(true);
}

void Form::MouseDown(MouseButton button, Point at) {
  Control* target = captured_ ? captured_ : ControlAt(at);
  // Counted even when no control is hit, so that the matching release balances it.
  ++buttonsDown_;
  if (!target) return;
  captured_ = target;
  if (target->ClickFocus() && !target->Focused()) MoveFocus(target);
  target->MouseDown(button, Local(*target, at));
}

void Form::MouseDoubleClick(MouseButton button, Point at) {
  Control* target = captured_ ? captured_ : ControlAt(at);
  // Counts as a press because a release follows; unlike MouseDown, it leaves the focus alone.
  ++buttonsDown_;
  if (!target) return;
  captured_ = target;
  target->MouseDoubleClick(button, Local(*target, at));
}

void Form::MouseMove(Point at) {
  if (captured_) {
    captured_->MouseMove(Local(*captured_, at));
    return;
  }
  SetHot(ControlAt(at));
  if (hot_) hot_->MouseMove(Local(*hot_, at));
}

// The control is let go before it acts, as its handler may run a whole sort that handles
// further input in between.
void Form::MouseUp(MouseButton button, Point at) {
  Control* target = captured_ ? captured_ : ControlAt(at);
  // Without the floor a stray release would leave -1; the next press and release would then end at
  // -1 again, and the capture would never be dropped.
  buttonsDown_ = std::max(buttonsDown_ - 1, 0);
  if (buttonsDown_ == 0) captured_ = nullptr;
  if (target) target->MouseUp(button, Local(*target, at));
  // The hot control stood still during the capture, so it is looked up afresh, unless the handler
  // led to a new press.
  if (!captured_) SetHot(ControlAt(at));
}

void Form::MouseLeave() {
  if (!captured_) SetHot(nullptr);
}

bool Form::KeyDown(const KeyEvent& key) {
  KeyPressed(key);
  if (WindowKey(key)) return true;
  Control* focused = FocusedControl();
  if (key.key == Key::Tab && !key.otherModifiers) {
    // Tab counts as taken even when there is no tab stop to go to.
    if (Control* next = NextTabStop(focused, !key.shift)) MoveFocus(next);
    return true;
  }
  if (focused && focused->KeyDown(key) != EventResult::Ignored) return true;
  return KeyDoesNothing(key);
}

bool Form::KeyUp(const KeyEvent& key) {
  Control* focused = FocusedControl();
  if (focused && focused->KeyUp(key) != EventResult::Ignored) return true;
  return KeyDoesNothing(key);
}

void Form::MoveFocus(Control* control) {
  // The others lose the focus before the new control gains it, and the host hears of it last, when
  // the flags are settled.
  for (Control* other : controls_)
    if (other != control) other->SetFocused(false);
  if (control) control->SetFocused(true);
  host_.FocusMoved(control);
}

void Form::WindowActivated(bool active) {
  for (Control* control : controls_) control->WindowActivated(active);
}

void Form::ApplicationActivated(bool active) {
  for (Control* control : controls_) control->SetApplicationActive(active);
}

}  // namespace ordalo
