// SPDX-License-Identifier: MIT
#include "Label.h"

namespace ordalo {

// Invalidates in its own right, because with AutoSize off the bounds stay as they are and only the
// text changes.
void Label::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  FitToText();
  Invalidate();
}

void Label::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToText();
}

void Label::SetTextColor(Color color) {
  color_ = color;
  Invalidate();
}

void Label::SetPicture(std::shared_ptr<const Bitmap> picture) {
  picture_ = std::move(picture);
  Invalidate();
}

// Keeps the top-left corner and replaces only the size; without a measure the old bounds stay
// until a later call.
void Label::FitToText() {
  if (!autoSize_ || !Measure()) return;
  const Size box = Measure()->TextBox(caption_, TextFont());
  SetBounds({Bounds().left, Bounds().top, box.width, box.height});
}

AccessibleRole Label::Role() const {
  // Tested before the tab stop, since a link may be both: mailLink in the Info window is a Link,
  // its picture a PushButton.
  if (handPointer_) return AccessibleRole::Link;
  if (tabStop_) return AccessibleRole::PushButton;
  return caption_.empty() && picture_ ? AccessibleRole::Picture : AccessibleRole::StaticText;
}

EventResult Label::KeyUp(const KeyEvent& key) {
  const EventResult result = press_.KeyUp(key);
  return result == EventResult::Clicked ? FireClick() : result;
}

EventResult Label::MouseDown(MouseButton button, Point) {
  return press_.MouseDown(button);
}

EventResult Label::MouseUp(MouseButton button, Point at) {
  // The press is told whether the release lies inside the label, and only a Clicked result fires
  // the click.
  const EventResult result = press_.MouseUp(button, Area().Contains(at));
  return result == EventResult::Clicked ? FireClick() : result;
}

void Label::Paint(Canvas& canvas) const {
  if (picture_) canvas.DrawBitmap({0, 0}, *picture_);
  // Without a caption the mark moves in two pixels per side: 386 x 300 gives 382 x 296.
  if (!caption_.empty()) canvas.TextInBox(Area(), caption_, TextFont(), color_);
  // Round the text; inside a picture's edge.
  if (ShowsFocus()) canvas.FocusRect(caption_.empty() ? Area().Adjusted(2, 2, -2, -2) : Area());
}

}  // namespace ordalo
