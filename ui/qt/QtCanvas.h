// SPDX-License-Identifier: MIT
// The form model's drawing over Qt: the windows' font, colours and bitmaps as Qt has them, text
// measured by QFontMetrics, and a Canvas over a QPainter.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

#include "Canvas.h"

class QPainter;

namespace ordalo {

// "MS Sans Serif" at the font's pixel height; where it is missing, the narrow sans serifs with
// its proportions.
QFont QtFont(const Font& font = {});

constexpr QRgb QtRgb(Color color) {
  return qRgb(RedOf(color), GreenOf(color), BlueOf(color));
}
inline QColor QtColor(Color color) {
  return QColor::fromRgb(QtRgb(color));
}
inline QRect QtRect(const Rect& rect) {
  return {rect.left, rect.top, rect.width, rect.height};
}
inline Rect ModelRect(const QRect& rect) {
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// The bitmap with its transparent colour's pixels fully transparent; null for an empty one.
QImage QtImage(const Bitmap& bitmap);
// The bitmap as a screen of `scale` device pixels to the window's pixel shows it (ImageAtScale),
// with that device-pixel ratio.
QImage QtImageAtScale(const Bitmap& bitmap, double scale);
// An opaque picture as the model keeps it.
Bitmap ModelBitmap(const QImage& image);

class QtTextMeasure : public TextMeasure {
 public:
  static const QtTextMeasure& Instance();

  int TextWidth(std::string_view text, const Font& font) const override;
  int TextHeight(const Font& font) const override;
  Size TextBox(std::string_view text, const Font& font) const override;
};

// Draws in the window's pixels; Qt maps them to the screen's, whose scale (the painter's
// device-pixel ratio) picks the glyphs drawn for it and gives lines their width.
class QtCanvas : public MeasuringCanvas {
 public:
  explicit QtCanvas(QPainter& painter);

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
  QPainter& painter_;
  double scale_;
};

}  // namespace ordalo
