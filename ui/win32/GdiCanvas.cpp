// SPDX-License-Identifier: MIT
#include "GdiCanvas.h"

#include <cmath>
#include <map>
#include <utility>

#include "ApiText.h"

namespace ordalo {

namespace {

// Holds one GDI object selected into a device context and puts the old one back.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
  ~Selected() { ::SelectObject(dc_, old_); }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// Deletes a pen or brush made for one call.
template <class Handle>
class Owned {
 public:
  explicit Owned(Handle handle) : handle_(handle) {}
  ~Owned() { ::DeleteObject(handle_); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  operator Handle() const { return handle_; }

 private:
  Handle handle_;
};

// The share of a pixel's 4 x 4 sample points that lie inside the ellipse around `centre` with
// the radii given, and outside the one with the radii less `hole`.
double Coverage(int x, int y, double cx, double cy, double rx, double ry, double hole) {
  constexpr int kSamples = 4;
  const auto inside = [](double dx, double dy, double rx, double ry) {
    return rx > 0 && ry > 0 && (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) <= 1.0;
  };
  int hits = 0;
  for (int i = 0; i < kSamples; ++i) {
    for (int j = 0; j < kSamples; ++j) {
      const double dx = x + (i + 0.5) / kSamples - cx;
      const double dy = y + (j + 0.5) / kSamples - cy;
      if (inside(dx, dy, rx, ry) && !(hole > 0 && inside(dx, dy, rx - hole, ry - hole))) ++hits;
    }
  }
  return static_cast<double>(hits) / (kSamples * kSamples);
}

COLORREF Blend(COLORREF under, Color over, double share) {
  const auto mix = [share](int a, int b) {
    return static_cast<int>(std::lround(a * (1.0 - share) + b * share));
  };
  return RGB(mix(GetRValue(under), RedOf(over)), mix(GetGValue(under), GreenOf(over)),
             mix(GetBValue(under), BlueOf(over)));
}

// The bitmap as a device-independent bitmap, made once per picture: the model's pictures live as
// long as the windows, and there are five of them.
HBITMAP GdiBitmap(const Bitmap& bitmap) {
  static std::map<std::uint64_t, HBITMAP> made;
  if (const auto found = made.find(bitmap.Id()); found != made.end()) return found->second;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = bitmap.Width();
  info.bmiHeader.biHeight = -bitmap.Height();  // top row first, as the model keeps them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP handle = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!handle) return nullptr;
  // A 32-bit pixel holds blue in its low byte, the model's colour red.
  auto* pixel = static_cast<std::uint32_t*>(bits);
  for (const Color color : bitmap.Pixels())
    *pixel++ = static_cast<std::uint32_t>(RedOf(color)) << 16 |
               static_cast<std::uint32_t>(GreenOf(color)) << 8 |
               static_cast<std::uint32_t>(BlueOf(color));
  made.emplace(bitmap.Id(), handle);
  return handle;
}

}  // namespace

HFONT GdiFont(const Font& font) {
  static std::map<std::pair<int, bool>, HFONT> made;
  const auto key = std::make_pair(font.pixelHeight, font.bold);
  if (const auto found = made.find(key); found != made.end()) return found->second;
  // A negative height asks for the height of the letters without the leading above them, as
  // the windows' design gives it.
  HFONT handle =
      ::CreateFontW(-font.pixelHeight, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                    FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
  made.emplace(key, handle);
  return handle;
}

const GdiTextMeasure& GdiTextMeasure::Instance() {
  static const GdiTextMeasure measure(::CreateCompatibleDC(nullptr));
  return measure;
}

int GdiTextMeasure::TextWidth(std::string_view text, const Font& font) const {
  if (text.empty()) return 0;
  const std::wstring wide = ApiText(text);
  const Selected selected(dc_, GdiFont(font));
  SIZE size{};
  ::GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &size);
  return size.cx;
}

// Ascent and descent: the height of a line without the leading between lines.
int GdiTextMeasure::TextHeight(const Font& font) const {
  const Selected selected(dc_, GdiFont(font));
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc_, &metrics);
  return metrics.tmHeight;
}

// GDI lays text out on whole pixels: the box is the text's own size.
Size GdiTextMeasure::TextBox(std::string_view text, const Font& font) const {
  return {TextWidth(text, font), TextHeight(font)};
}

void GdiCanvas::FillRect(const Rect& rect, Color color) {
  const RECT area{rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};
  const Owned<HBRUSH> brush(::CreateSolidBrush(GdiColor(color)));
  ::FillRect(dc_, &area, brush);
}

void GdiCanvas::FrameRect(const Rect& rect, Color color) {
  const RECT area{rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};
  const Owned<HBRUSH> brush(::CreateSolidBrush(GdiColor(color)));
  ::FrameRect(dc_, &area, brush);
}

// Every other pixel of the outline, starting with the top-left corner.
void GdiCanvas::DottedFrame(const Rect& rect, Color color) {
  const int right = rect.left + rect.width - 1;
  const int bottom = rect.top + rect.height - 1;
  const auto dot = [&](int x, int y) {
    if ((x - rect.left + y - rect.top) % 2 == 0) ::SetPixelV(dc_, x, y, GdiColor(color));
  };
  for (int x = rect.left; x <= right; ++x) {
    dot(x, rect.top);
    dot(x, bottom);
  }
  for (int y = rect.top + 1; y < bottom; ++y) {
    dot(rect.left, y);
    dot(right, y);
  }
}

void GdiCanvas::FocusRect(const Rect& rect) {
  const RECT area{rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};
  ::DrawFocusRect(dc_, &area);
}

// GDI leaves a line's last pixel out; the model counts it in.
void GdiCanvas::Line(Point from, Point to, Color color) {
  const Owned<HPEN> pen(::CreatePen(PS_SOLID, 1, GdiColor(color)));
  const Selected selected(dc_, pen);
  ::MoveToEx(dc_, from.x, from.y, nullptr);
  ::LineTo(dc_, to.x, to.y);
  ::SetPixelV(dc_, to.x, to.y, GdiColor(color));
}

// GDI's own ellipse has stairs; the box of a radio button is small enough to smooth by hand,
// as the window looks elsewhere: filled inside the rectangle shrunk by half a pixel, and the
// outline a pixel wide along that edge.
void GdiCanvas::Ellipse(const Rect& rect, Color fill, std::optional<Color> outline) {
  const double cx = rect.left + rect.width / 2.0;
  const double cy = rect.top + rect.height / 2.0;
  const double rx = (rect.width - 1) / 2.0;
  const double ry = (rect.height - 1) / 2.0;
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    for (int x = rect.left; x < rect.left + rect.width; ++x) {
      COLORREF pixel = ::GetPixel(dc_, x, y);
      if (pixel == CLR_INVALID) continue;
      pixel = Blend(pixel, fill, Coverage(x, y, cx, cy, rx, ry, 0));
      if (outline) pixel = Blend(pixel, *outline, Coverage(x, y, cx, cy, rx + 0.5, ry + 0.5, 1));
      ::SetPixelV(dc_, x, y, pixel);
    }
  }
}

void GdiCanvas::Text(Point topLeft, std::string_view text, const Font& font, Color color) {
  const std::wstring wide = ApiText(text);
  const Selected selected(dc_, GdiFont(font));
  ::SetBkMode(dc_, TRANSPARENT);
  ::SetTextColor(dc_, GdiColor(color));
  ::SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  ::TextOutW(dc_, topLeft.x, topLeft.y, wide.c_str(), static_cast<int>(wide.size()));
}

// DT_NOPREFIX: an "&" is shown as it stands, no caption has an accelerator key.
void GdiCanvas::TextInBox(const Rect& box, std::string_view text, const Font& font, Color color) {
  std::wstring wide = ApiText(text);
  RECT area{box.left, box.top, box.left + box.width, box.top + box.height};
  const Selected selected(dc_, GdiFont(font));
  ::SetBkMode(dc_, TRANSPARENT);
  ::SetTextColor(dc_, GdiColor(color));
  ::DrawTextW(dc_, wide.data(), static_cast<int>(wide.size()), &area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void GdiCanvas::DrawBitmap(Point topLeft, const Bitmap& bitmap) {
  if (bitmap.Empty()) return;
  HBITMAP picture = GdiBitmap(bitmap);
  HDC source = ::CreateCompatibleDC(dc_);
  if (!picture || !source) {
    if (source) ::DeleteDC(source);
    return;
  }
  {
    const Selected selected(source, picture);
    if (const auto transparent = bitmap.TransparentColor())
      ::TransparentBlt(dc_, topLeft.x, topLeft.y, bitmap.Width(), bitmap.Height(), source, 0, 0,
                       bitmap.Width(), bitmap.Height(), GdiColor(*transparent));
    else
      ::BitBlt(dc_, topLeft.x, topLeft.y, bitmap.Width(), bitmap.Height(), source, 0, 0, SRCCOPY);
  }
  ::DeleteDC(source);
}

}  // namespace ordalo
