// SPDX-License-Identifier: MIT
#include "Control.h"

#include "Form.h"

namespace ordalo {

// Holds the state shared by the controls and tells the attached view when it changes. Setters
// return early on an unchanged value, except for the font, then store it, run the hook for derived
// classes and notify the view last. Input handlers ignore their events until overridden.
// FlatPress, further down, turns raw mouse and space bar events into Handled, Ignored or Clicked.
Control::Control(std::string name) : name_(std::move(name)) {}

Control::~Control() = default;

std::string Control::AccessibleName() const {
  if (!accessibleName_.empty()) return accessibleName_;
  std::string caption = CaptionText();
  // Drops trailing spaces. For a caption of spaces alone the search gives npos, npos + 1 wraps to
  // 0, and the whole text is erased.
  caption.erase(caption.find_last_not_of(' ') + 1);
  return caption;
}

bool Control::ShowsFocus() const {
  return focused_ && owner_ && owner_->FocusShown();
}

void Control::SetBounds(const Rect& bounds) {
  if (bounds == bounds_) return;
  const bool resized = bounds.width != bounds_.width || bounds.height != bounds_.height;
  bounds_ = bounds;
  // Runs with the new bounds in place and before the view hears of them; a mere move skips it.
  if (resized) Resized();
  if (view_) view_->BoundsChanged();
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (view_) view_->VisibleChanged();
}

void Control::SetTextFont(const Font& font) {
  font_ = font;
  FontChanged();
  Invalidate();
}

void Control::SetFocused(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  // FocusLost() already sees focused_ as false.
  if (!focused) FocusLost();
  Invalidate();
}

void Control::SetPointerOver(bool over) {
  if (over == pointerOver_) return;
  pointerOver_ = over;
  Invalidate();
}

void Control::SetApplicationActive(bool active) {
  if (active == applicationActive_) return;
  applicationActive_ = active;
  // Activation alters the look of a control under the pointer, so the others need no repaint.
  if (pointerOver_) Invalidate();
}

EventResult Control::MouseDown(MouseButton, Point) {
  return EventResult::Ignored;
}

EventResult Control::MouseMove(Point) {
  return EventResult::Ignored;
}

EventResult Control::MouseUp(MouseButton, Point) {
  return EventResult::Ignored;
}

EventResult Control::KeyDown(const KeyEvent&) {
  return EventResult::Ignored;
}

EventResult Control::KeyUp(const KeyEvent&) {
  return EventResult::Ignored;
}

void Control::Paint(Canvas&) const {}

void Control::Invalidate() const {
  if (view_) view_->Invalidate();
}

// Reports Clicked even when no handler is set.
EventResult Control::FireClick() {
  if (OnClick) OnClick();
  return EventResult::Clicked;
}

FormHost* Control::Host() const {
  return owner_ ? &owner_->Host() : nullptr;
}

EventResult FlatPress::MouseDown(MouseButton button) {
  if (button != MouseButton::Left) return EventResult::Ignored;
  mouseDown_ = true;
  pointerInside_ = true;
  return EventResult::Handled;
}

EventResult FlatPress::MouseMove(bool inside) {
  // While the button is held, Handled marks a crossing of the edge; moves that stay on one side
  // are ignored.
  if (!mouseDown_ || inside == pointerInside_) return EventResult::Ignored;
  pointerInside_ = inside;
  return EventResult::Handled;
}

EventResult FlatPress::MouseUp(MouseButton button, bool inside) {
  if (button != MouseButton::Left || !mouseDown_) return EventResult::Ignored;
  mouseDown_ = false;
  // A release outside ends the press without a click, but still counts as handled.
  return inside ? EventResult::Clicked : EventResult::Handled;
}

EventResult FlatPress::KeyDown(const KeyEvent& key) {
  if (key.key != Key::Space || !key.Plain()) return EventResult::Ignored;
  // Auto-repeat is consumed but starts no press, so a space bar already held down when its keys
  // begin to arrive here causes no click.
  if (!key.autoRepeat) spaceDown_ = true;
  return EventResult::Handled;
}

EventResult FlatPress::KeyUp(const KeyEvent& key) {
  if (key.key != Key::Space || key.autoRepeat) return EventResult::Ignored;
  // The press began elsewhere or was dropped meanwhile: the release is consumed without a click.
  // Modifiers are not checked here, so one added during the press cannot leave spaceDown_ set.
  if (!spaceDown_) return EventResult::Handled;
  spaceDown_ = false;
  return EventResult::Clicked;
}

}  // namespace ordalo
