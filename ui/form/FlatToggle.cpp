// SPDX-License-Identifier: MIT
#include "FlatToggle.h"

#include <algorithm>

#include "Form.h"

namespace ordalo {

namespace {
constexpr int kBoxSize = 11;
constexpr int kBoxLeft = 1;
// 1 + 11 + 4: captions start at 16, four pixels clear of the box.
constexpr int kTextLeft = kBoxLeft + kBoxSize + 4;
}  // namespace

void FlatToggle::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Invalidate();
}

// Setting the state it already has does nothing, so CheckedChanged reports real changes only and a
// view that sets the same state back causes no loop.
void FlatToggle::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Invalidate();
  if (View()) View()->CheckedChanged();
}

Rect FlatToggle::BoxRect() const {
  // In a control 17 high the box starts at row 3, with three rows free above and below.
  return {kBoxLeft, (Bounds().height - kBoxSize) / 2, kBoxSize, kBoxSize};
}

int FlatToggle::CaptionRoom() const {
  return Bounds().width - kTextLeft - 1;
}

// No repaint is asked for: Paint does not look at the press, only at the checked, lit and focused
// states.
EventResult FlatToggle::MouseDown(MouseButton button, Point) {
  return press_.MouseDown(button);
}

EventResult FlatToggle::MouseUp(MouseButton button, Point at) {
  const EventResult result = press_.MouseUp(button, Area().Contains(at));
  return result == EventResult::Clicked ? Clicked() : result;
}

// Mouse, keys, and Click() all end here. The state changes first, so OnClick already sees the new
// value of Checked().
EventResult FlatToggle::Clicked() {
  Act();
  return FireClick();
}

void FlatToggle::Paint(Canvas& canvas) const {
  PaintBox(canvas, BoxRect());
  const int lineHeight = canvas.TextHeight(TextFont());
  // A caption wider than its room is held to the room, which also keeps the focus mark at the
  // width of the part shown.
  const int textWidth = std::min(canvas.TextWidth(caption_, TextFont()), CaptionRoom());
  const Rect textBox{kTextLeft, (Bounds().height - lineHeight) / 2, textWidth, lineHeight};
  canvas.TextInBox(textBox, caption_, TextFont(), kBlack);
  // The focus mark: a dotted rectangle round the caption.
  if (Focused()) canvas.DottedFrame(textBox.Adjusted(-2, 0, 2, 0), kBlack);
}

EventResult FlatCheckBox::KeyDown(const KeyEvent& key) {
  return press_.KeyDown(key);
}

// The space bar's click comes with its release, so the box toggles here and not in KeyDown.
EventResult FlatCheckBox::KeyUp(const KeyEvent& key) {
  const EventResult result = press_.KeyUp(key);
  return result == EventResult::Clicked ? Clicked() : result;
}

void FlatCheckBox::PaintBox(Canvas& canvas, const Rect& box) const {
  canvas.FillRect(box, BoxColor());
  canvas.FrameRect(box, kBorderColor);
  if (!Checked()) return;
  // A tick three pixels thick, from the left middle down and up to the upper right.
  const int x = box.left + 2;
  const int y = box.top + 4;
  // Three copies of the same two strokes, each a pixel lower, make the thickness. For a box at (1,
  // 3) the first runs from (3, 7) to (5, 9) and up to (9, 5).
  for (int i = 0; i < 3; ++i) {
    canvas.Line({x, y + i}, {x + 2, y + 2 + i}, kColorCheck);
    canvas.Line({x + 2, y + 2 + i}, {x + 6, y - 2 + i}, kColorCheck);
  }
}

std::vector<FlatRadioButton*> FlatRadioButton::Group() const {
  std::vector<FlatRadioButton*> group;
  if (!Owner()) return group;
  for (Control* control : Owner()->Controls()) {
    auto* other = dynamic_cast<FlatRadioButton*>(control);
    if (other && other->Parent() == Parent() && other->groupIndex_ == groupIndex_) {
      // This button is kept even when hidden, so KeyDown can always find its own place in the
      // list.
      if (other == this || Owner()->Showing(*other)) group.push_back(other);
    }
  }
  return group;
}

// The others are unchecked first, so no view is told of two checked buttons in one group. The
// nested calls pass false and skip this loop, which ends the recursion. Hidden buttons are
// unchecked too, although Group leaves them out.
void FlatRadioButton::SetChecked(bool checked) {
  if (checked && Owner()) {
    for (Control* control : Owner()->Controls()) {
      auto* other = dynamic_cast<FlatRadioButton*>(control);
      if (other && other != this && other->Parent() == Parent() &&
          other->groupIndex_ == groupIndex_)
        other->SetChecked(false);
    }
  }
  FlatToggle::SetChecked(checked);
}

EventResult FlatRadioButton::KeyDown(const KeyEvent& key) {
  if (!key.Plain()) return EventResult::Ignored;
  int step = 0;
  if (key.key == Key::Down || key.key == Key::Right) step = 1;
  if (key.key == Key::Up || key.key == Key::Left) step = -1;
  const std::vector<FlatRadioButton*> group = Group();
  if (step == 0 || group.empty()) return EventResult::Ignored;
  const auto count = static_cast<int>(group.size());
  const auto at = static_cast<int>(std::find(group.begin(), group.end(), this) - group.begin());
  // Adding count before the second remainder keeps the index from going negative: Up from the
  // first of three gives (-1 + 3) % 3 = 2, the last.
  FlatRadioButton& next = *group[static_cast<std::size_t>(((at + step) % count + count) % count)];
  // The focus moves before the click, so the handler of the next button runs with that button
  // focused. A group of one clicks itself again.
  Owner()->MoveFocus(&next);
  next.Clicked();
  return EventResult::Handled;
}

void FlatRadioButton::PaintBox(Canvas& canvas, const Rect& box) const {
  canvas.Ellipse(box, BoxColor(), kBorderColor);
  // Three pixels in from each edge leaves a dot 5 across in the box of 11.
  if (Checked()) canvas.Ellipse(box.Adjusted(3, 3, -3, -3), kColorCheck, std::nullopt);
}

}  // namespace ordalo
