// SPDX-License-Identifier: MIT
#include "FlatText.h"

namespace ordalo {

// The face covers the whole area, so the frame has to come after it.
void FlatTextControl::Paint(Canvas& canvas) const {
  PaintFace(canvas);
  PaintFrame(canvas);
}

void FlatTextControl::PaintFace(Canvas& canvas) const {
  canvas.FillRect(Area(), FaceColor());
}

void FlatTextControl::PaintFrame(Canvas& canvas) const {
  canvas.FrameRect(Area(), kFrameColor);
}

// Stored before the view is told, so a host that reads Text() in TextChanged gets the new text;
// TextEdited sends no such notice.
void FlatEdit::SetText(std::string text) {
  text_ = std::move(text);
  if (View()) View()->TextChanged();
}

std::string FlatMemo::AccessibleValue() const {
  std::string text;
  // The break goes before each line but the first.
  for (std::size_t i = 0; i < lines_.size(); ++i) text += (i ? "\n" : "") + lines_[i];
  return text;
}

void FlatMemo::SetLines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  if (View()) View()->TextChanged();
}

}  // namespace ordalo
