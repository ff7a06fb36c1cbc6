// SPDX-License-Identifier: MIT
#include "FlatButton.h"

namespace ordalo {

namespace {
constexpr int kGlyphSpacing = 4;  // between glyph and caption
constexpr int kFocusInset = 2;    // the focus mark inside the frame
}  // namespace

// The new caption is stored before the repaint is asked for, and Paint centres it afresh from its
// measured width, so no layout is kept that could go stale.
void FlatButton::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Invalidate();
}

void FlatButton::SetGlyph(const Bitmap& glyph) {
  glyph_ = glyph;
  Invalidate();
}

void FlatButton::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Invalidate();
}

// Down is tested first because a button being pressed is usually lit as well, and the pressed grey
// has to win over white.
Color FlatButton::FaceColor() const {
  if (Down()) return kColorDown;
  if (Lit()) return kColorFocused;
  return kColor;
}

// Every mouse and key handler passes its FlatPress result through here. An ignored event costs no
// repaint; for a completed click the repaint is requested before OnClick runs, so the released
// look does not wait for the handler to ask for it.
EventResult FlatButton::Pressed(EventResult result) {
  if (result == EventResult::Ignored) return result;
  Invalidate();
  return result == EventResult::Clicked ? FireClick() : result;
}

EventResult FlatButton::MouseDown(MouseButton button, Point) {
  return Pressed(press_.MouseDown(button));
}

EventResult FlatButton::MouseMove(Point at) {
  return Pressed(press_.MouseMove(Area().Contains(at)));
}

EventResult FlatButton::MouseUp(MouseButton button, Point at) {
  return Pressed(press_.MouseUp(button, Area().Contains(at)));
}

EventResult FlatButton::KeyDown(const KeyEvent& key) {
  return Pressed(press_.KeyDown(key));
}

EventResult FlatButton::KeyUp(const KeyEvent& key) {
  return Pressed(press_.KeyUp(key));
}

void FlatButton::Paint(Canvas& canvas) const {
  const Rect area = Area();
  if (!transparent_) canvas.FillRect(area, FaceColor());
  canvas.FrameRect(area, kBorderColor);

  const int textWidth = caption_.empty() ? 0 : canvas.TextWidth(caption_, TextFont());
  const int glyphWidth = glyph_.Width();
  // The gap counts only when both glyph and caption have a width. With a width of 100, a 16 pixel
  // glyph and 40 pixels of text, the content is 60 wide, the glyph starts at 20 and the text at
  // 40; while pressed, both move one pixel right and down.
  const int contentWidth = glyphWidth + (glyphWidth && textWidth ? kGlyphSpacing : 0) + textWidth;
  const int shift = Down() ? 1 : 0;
  int x = (area.width - contentWidth) / 2 + shift;
  if (!glyph_.Empty()) {
    canvas.DrawBitmap({x, (area.height - glyph_.Height()) / 2 + shift}, glyph_);
    x += glyphWidth + kGlyphSpacing;
  }
  if (textWidth) canvas.TextInBox({x, shift, textWidth, area.height}, caption_, TextFont(), kBlack);
  if (ShowsFocus())
    canvas.FocusRect(area.Adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset));
}

}  // namespace ordalo
