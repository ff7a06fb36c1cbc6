// SPDX-License-Identifier: MIT
// The form model's drawing over GDI: the windows' font as GDI makes it, text measured with it,
// and a Canvas over a device context, at the window's scale.
#pragma once

#include <windows.h>

#include <string_view>

#include "Canvas.h"

namespace ordalo {

// The windows are laid out in pixels of a 96-dpi screen; a window shown at another DPI is drawn
// at `scale` = DPI / 96 device pixels to each of them.
inline constexpr UINT kLayoutDpi = 96;
// The DPI the window is shown at: its monitor's, as a per-monitor aware program sees it
// (GetDpiForWindow, which Windows before 10 lacks: the system's DPI there).
UINT WindowDpi(HWND window);
// A coordinate or a rectangle of the window's layout in device pixels: each edge rounded, so
// that neighbours stay neighbours.
int ToDevice(int at, double scale);
RECT DeviceRect(const Rect& rect, double scale);

// The windows' font at the font's pixel height times `scale`, made once and kept for the
// program's life. At 96 dpi it is the bitmap "MS Sans Serif" the windows were laid out in;
// larger, a TrueType face drawn for that size: "Microsoft Sans Serif", Windows' own match for
// it, or where that is missing a TrueType "MS Sans Serif", else Tahoma (as under wine).
HFONT GdiFont(const Font& font, double scale = 1.0);
// As GdiFont, a pixel smaller at a time, at most a quarter, until `text` fits `width` device
// pixels: another face sets some texts wider than the bitmap font the layout was made for, and
// a caption is not cut off for it.
HFONT GdiFontFitting(const Font& font, double scale, std::wstring_view text, int width);
// The scale the windows' texts are measured at: the system's DPI over 96. At 96 dpi they are
// measured in the bitmap font, as the layout was made; at another DPI Windows sets that font in
// a variant for large screens, so they are measured in the face drawn there, in the layout's
// pixels.
double LayoutScale();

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

// Draws on `dc` the window's pixels at `scale` device pixels each (lines as wide as one of the
// window's pixels, glyphs drawn for the density, the font at its size) and measures with
// GdiTextMeasure; the text colour, background mode, pen and brush it leaves set are its own
// business.
class GdiCanvas : public MeasuringCanvas {
 public:
  explicit GdiCanvas(HDC dc, double scale = 1.0)
      : MeasuringCanvas(GdiTextMeasure::Instance()), dc_(dc), scale_(scale) {}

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
  int Device(int at) const { return ToDevice(at, scale_); }
  // One of the window's pixels in whole device pixels.
  int LineWidth() const;

  HDC dc_;
  double scale_;
};

}  // namespace ordalo
