// SPDX-License-Identifier: MIT
// The form model's drawing over GDI: the windows' font as GDI makes it, text measured with it,
// and a Canvas over a device context.
#pragma once

#include <windows.h>

#include "Canvas.h"

namespace ordalo {

// "MS Sans Serif" at the font's pixel height, made once per height and weight and kept for the
// program's life.
HFONT GdiFont(const Font& font);

// A model colour has red in the low byte, as a COLORREF has.
constexpr COLORREF GdiColor(Color color) {
  return RGB(RedOf(color), GreenOf(color), BlueOf(color));
}

// Measures on a memory device context of its own, so that measuring needs no window; a font
// has the same metrics there as on the screen.
class GdiTextMeasure : public TextMeasure {
 public:
  static const GdiTextMeasure& Instance();

  int TextWidth(std::string_view text, const Font& font) const override;
  int TextHeight(const Font& font) const override;
  Size TextBox(std::string_view text, const Font& font) const override;

 private:
  explicit GdiTextMeasure(HDC dc) : dc_(dc) {}
  HDC dc_;
};

// Draws on `dc` in its own pixels and measures with GdiTextMeasure; the text colour,
// background mode, pen and brush it leaves set are its own business.
class GdiCanvas : public MeasuringCanvas {
 public:
  explicit GdiCanvas(HDC dc) : MeasuringCanvas(GdiTextMeasure::Instance()), dc_(dc) {}

  void FillRect(const Rect& rect, Color color) override;
  void FrameRect(const Rect& rect, Color color) override;
  void DottedFrame(const Rect& rect, Color color) override;
  void FocusRect(const Rect& rect) override;
  void Line(Point from, Point to, Color color) override;
  void Ellipse(const Rect& rect, Color fill, std::optional<Color> outline) override;
  void Text(Point topLeft, std::string_view text, const Font& font, Color color) override;
  void TextInBox(const Rect& box, std::string_view text, const Font& font, Color color) override;
  void DrawBitmap(Point topLeft, const Bitmap& bitmap) override;

 private:
  HDC dc_;
};

}  // namespace ordalo
