// SPDX-License-Identifier: MIT
// What the windows draw with: a small canvas that each host implements over its own painter
// (QPainter, a GDI device context), and the measuring of text in the windows' font.
#pragma once

#include <optional>
#include <string_view>

#include "Bitmap.h"
#include "Geometry.h"

namespace ordalo {

// The windows' font, "MS Sans Serif", in a pixel height; where that font is missing the host
// takes the sans serif closest to its proportions.
struct Font {
  int pixelHeight = 11;
  bool bold = false;

  friend bool operator==(const Font&, const Font&) = default;
};

// Text is UTF-8 and always one line.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // How far the pen moves over the text.
  virtual int TextWidth(std::string_view text, const Font& font) const = 0;
  // Ascent plus descent.
  virtual int TextHeight(const Font& font) const = 0;
  // The box a label needs to show the text whole: at least TextWidth by TextHeight, more where
  // the platform lays text out on fractions of a pixel and rounds up.
  virtual Size TextBox(std::string_view text, const Font& font) const = 0;
};

// Coordinates are pixels of the surface being painted; a rectangle covers `width` by `height`
// pixels from its top-left corner.
class Canvas : public TextMeasure {
 public:
  virtual void FillRect(const Rect& rect, Color color) = 0;
  // The outermost pixels of the rectangle, one pixel wide.
  virtual void FrameRect(const Rect& rect, Color color) = 0;
  // As FrameRect, every other pixel: the check box's and radio buttons' focus mark.
  virtual void DottedFrame(const Rect& rect, Color color) = 0;
  // The platform's focus mark over what is drawn: every other pixel of the rectangle's outline
  // inverted, as Windows' DrawFocusRect draws it, so that it shows on any background.
  virtual void FocusRect(const Rect& rect) = 0;
  // One pixel wide, both end points included.
  virtual void Line(Point from, Point to, Color color) = 0;
  // The ellipse inside the rectangle, smoothed where the platform can; filled, and outlined
  // one pixel wide when an outline colour is given.
  virtual void Ellipse(const Rect& rect, Color fill, std::optional<Color> outline) = 0;
  // The text with the top-left corner of its line at `topLeft`, not clipped.
  virtual void Text(Point topLeft, std::string_view text, const Font& font, Color color) = 0;
  // The text from the box's left edge, centred between its top and bottom, clipped to it.
  virtual void TextInBox(const Rect& box, std::string_view text, const Font& font, Color color) = 0;
  // The bitmap with its top-left pixel at `topLeft`; pixels of its transparent colour are
  // left out.
  virtual void DrawBitmap(Point topLeft, const Bitmap& bitmap) = 0;
};

// A canvas that measures its text with a TextMeasure it is given, which outlives it.
class MeasuringCanvas : public Canvas {
 public:
  explicit MeasuringCanvas(const TextMeasure& measure) : measure_(measure) {}

  int TextWidth(std::string_view text, const Font& font) const override {
    return measure_.TextWidth(text, font);
  }
  int TextHeight(const Font& font) const override { return measure_.TextHeight(font); }
  Size TextBox(std::string_view text, const Font& font) const override {
    return measure_.TextBox(text, font);
  }

 private:
  const TextMeasure& measure_;
};

// Passes drawing on to another canvas with the origin moved to `origin`: how a window that
// paints on one surface draws each control in the control's own coordinates.
class OffsetCanvas : public MeasuringCanvas {
 public:
  OffsetCanvas(Canvas& target, Point origin)
      : MeasuringCanvas(target), target_(target), origin_(origin) {}

  void FillRect(const Rect& rect, Color color) override { target_.FillRect(Moved(rect), color); }
  void FrameRect(const Rect& rect, Color color) override { target_.FrameRect(Moved(rect), color); }
  void DottedFrame(const Rect& rect, Color color) override {
    target_.DottedFrame(Moved(rect), color);
  }
  void FocusRect(const Rect& rect) override { target_.FocusRect(Moved(rect)); }
  void Line(Point from, Point to, Color color) override {
    target_.Line(from + origin_, to + origin_, color);
  }
  void Ellipse(const Rect& rect, Color fill, std::optional<Color> outline) override {
    target_.Ellipse(Moved(rect), fill, outline);
  }
  void Text(Point topLeft, std::string_view text, const Font& font, Color color) override {
    target_.Text(topLeft + origin_, text, font, color);
  }
  void TextInBox(const Rect& box, std::string_view text, const Font& font, Color color) override {
    target_.TextInBox(Moved(box), text, font, color);
  }
  void DrawBitmap(Point topLeft, const Bitmap& bitmap) override {
    target_.DrawBitmap(topLeft + origin_, bitmap);
  }

 private:
  Rect Moved(const Rect& rect) const {
    return {rect.left + origin_.x, rect.top + origin_.y, rect.width, rect.height};
  }

  Canvas& target_;
  Point origin_;
};

}  // namespace ordalo
