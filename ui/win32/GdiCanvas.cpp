// SPDX-License-Identifier: MIT
#include "GdiCanvas.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <map>
#include <string>
#include <tuple>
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

// A 32-bit device-independent bitmap with its top row first, as the model keeps pictures; its
// pixels in `bits`.
HBITMAP TopDownBitmap(int width, int height, std::uint32_t*& bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP handle = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  bits = static_cast<std::uint32_t*>(pixels);
  return handle;
}

// The bitmap as a device-independent bitmap, made once per picture: the model's pictures live as
// long as the windows, and there are five of them.
HBITMAP GdiBitmap(const Bitmap& bitmap) {
  static std::map<std::uint64_t, HBITMAP> made;
  if (const auto found = made.find(bitmap.Id()); found != made.end()) return found->second;
  std::uint32_t* pixel = nullptr;
  HBITMAP handle = TopDownBitmap(bitmap.Width(), bitmap.Height(), pixel);
  if (!handle) return nullptr;
  // A 32-bit pixel holds blue in its low byte, the model's colour red.
  for (const Color color : bitmap.Pixels())
    *pixel++ = static_cast<std::uint32_t>(RedOf(color)) << 16 |
               static_cast<std::uint32_t>(GreenOf(color)) << 8 |
               static_cast<std::uint32_t>(BlueOf(color));
  made.emplace(bitmap.Id(), handle);
  return handle;
}

// The bitmap at a scale as a premultiplied 32-bit device-independent bitmap, for AlphaBlend: made
// once per picture and scale.
HBITMAP ScaledGdiBitmap(const Bitmap& bitmap, double scale, SIZE& size) {
  static std::map<std::pair<std::uint64_t, long>, std::pair<HBITMAP, SIZE>> made;
  const auto key = std::make_pair(bitmap.Id(), std::lround(scale * 1000));
  if (const auto found = made.find(key); found != made.end()) {
    size = found->second.second;
    return found->second.first;
  }
  const DeviceImage image = ImageAtScale(bitmap, scale);
  std::uint32_t* bits = nullptr;
  HBITMAP handle = TopDownBitmap(image.width, image.height, bits);
  if (!handle) return nullptr;
  // Alpha, red, green, blue from the top byte down: the layout AlphaBlend reads.
  std::copy(image.pixels.begin(), image.pixels.end(), bits);
  size = {image.width, image.height};
  made.emplace(key, std::make_pair(handle, size));
  return handle;
}

// Whether a TrueType face of this name is installed.
bool HasOutlineFace(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  std::wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  const HDC screen = ::GetDC(nullptr);
  ::EnumFontFamiliesExW(
      screen, &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD type, LPARAM data) -> int {
        if (!(type & TRUETYPE_FONTTYPE)) return 1;
        *reinterpret_cast<bool*>(data) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ::ReleaseDC(nullptr, screen);
  return found;
}

const wchar_t* OutlineFace() {
  static const wchar_t* const face = [] {
    for (const wchar_t* candidate : {L"Microsoft Sans Serif", L"MS Sans Serif", L"Tahoma"})
      if (HasOutlineFace(candidate)) return candidate;
    return L"Microsoft Sans Serif";
  }();
  return face;
}

// The windows' font at a height in device pixels: the bitmap "MS Sans Serif", or an outline
// face. Made once and kept for the program's life. A negative height asks for the height of the
// letters without the leading above them, as the windows' design gives it.
HFONT FontOfHeight(int pixels, bool bold, bool outline) {
  static std::map<std::tuple<int, bool, bool>, HFONT> made;
  const auto key = std::make_tuple(pixels, bold, outline);
  if (const auto found = made.find(key); found != made.end()) return found->second;
  HFONT handle = ::CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, outline ? OUT_TT_ONLY_PRECIS : OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                               outline ? OutlineFace() : L"MS Sans Serif");
  made.emplace(key, handle);
  return handle;
}

}  // namespace

UINT WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow =
      reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
          ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow && window) {
    if (const UINT dpi = getDpiForWindow(window)) return dpi;
  }
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kLayoutDpi;
}

int ToDevice(int at, double scale) {
  return static_cast<int>(std::lround(at * scale));
}

RECT DeviceRect(const Rect& rect, double scale) {
  return {ToDevice(rect.left, scale), ToDevice(rect.top, scale),
          ToDevice(rect.left + rect.width, scale), ToDevice(rect.top + rect.height, scale)};
}

HFONT GdiFont(const Font& font, double scale) {
  return FontOfHeight(ToDevice(font.pixelHeight, scale), font.bold, scale != 1.0);
}

HFONT GdiFontFitting(const Font& font, double scale, std::wstring_view text, int width) {
  const int height = ToDevice(font.pixelHeight, scale);
  HFONT handle = GdiFont(font, scale);
  if (scale == 1.0 || text.empty()) return handle;
  const HDC dc = ::CreateCompatibleDC(nullptr);
  for (int pixels = height; pixels > height * 3 / 4; --pixels) {
    handle = FontOfHeight(pixels, font.bold, true);
    SIZE size{};
    const HGDIOBJ old = ::SelectObject(dc, handle);
    ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    if (size.cx <= width) break;
  }
  ::DeleteDC(dc);
  return handle;
}

double LayoutScale() {
  static const double scale = static_cast<double>(WindowDpi(nullptr)) / kLayoutDpi;
  return scale;
}

const GdiTextMeasure& GdiTextMeasure::Instance() {
  static const GdiTextMeasure measure(::CreateCompatibleDC(nullptr));
  return measure;
}

// In the font drawn at the layout's scale, in the layout's pixels, rounded up.
int GdiTextMeasure::TextWidth(std::string_view text, const Font& font) const {
  if (text.empty()) return 0;
  const std::wstring wide = ApiText(text);
  const Selected selected(dc_, GdiFont(font, LayoutScale()));
  SIZE size{};
  ::GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &size);
  return static_cast<int>(std::ceil(size.cx / LayoutScale()));
}

// Ascent and descent: the height of a line without the leading between lines.
int GdiTextMeasure::TextHeight(const Font& font) const {
  const Selected selected(dc_, GdiFont(font, LayoutScale()));
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc_, &metrics);
  return static_cast<int>(std::ceil(metrics.tmHeight / LayoutScale()));
}

// GDI lays text out on whole pixels: the box is the text's own size.
Size GdiTextMeasure::TextBox(std::string_view text, const Font& font) const {
  return {TextWidth(text, font), TextHeight(font)};
}

int GdiCanvas::LineWidth() const {
  return std::max(1, static_cast<int>(std::lround(scale_)));
}

void GdiCanvas::FillRect(const Rect& rect, Color color) {
  const RECT area = DeviceRect(rect, scale_);
  const Owned<HBRUSH> brush(::CreateSolidBrush(GdiColor(color)));
  ::FillRect(dc_, &area, brush);
}

// Four strips as wide as a pixel of the window, inside the rectangle.
void GdiCanvas::FrameRect(const Rect& rect, Color color) {
  const RECT area = DeviceRect(rect, scale_);
  const Owned<HBRUSH> brush(::CreateSolidBrush(GdiColor(color)));
  if (scale_ == 1.0) {
    ::FrameRect(dc_, &area, brush);
    return;
  }
  const int width = LineWidth();
  for (const RECT& strip : {RECT{area.left, area.top, area.right, area.top + width},
                            RECT{area.left, area.bottom - width, area.right, area.bottom},
                            RECT{area.left, area.top, area.left + width, area.bottom},
                            RECT{area.right - width, area.top, area.right, area.bottom}})
    ::FillRect(dc_, &strip, brush);
}

// Every other device pixel of the outline, starting with the top-left corner.
void GdiCanvas::DottedFrame(const Rect& rect, Color color) {
  const RECT area = DeviceRect(rect, scale_);
  const int right = area.right - 1;
  const int bottom = area.bottom - 1;
  const auto dot = [&](int x, int y) {
    if ((x - area.left + y - area.top) % 2 == 0) ::SetPixelV(dc_, x, y, GdiColor(color));
  };
  for (int x = area.left; x <= right; ++x) {
    dot(x, area.top);
    dot(x, bottom);
  }
  for (int y = area.top + 1; y < bottom; ++y) {
    dot(area.left, y);
    dot(right, y);
  }
}

void GdiCanvas::FocusRect(const Rect& rect) {
  const RECT area = DeviceRect(rect, scale_);
  ::DrawFocusRect(dc_, &area);
}

// GDI leaves a line's last pixel out; the model counts it in. At a larger scale the line is as
// wide as a pixel of the window and runs between the centres of its end pixels.
void GdiCanvas::Line(Point from, Point to, Color color) {
  if (scale_ == 1.0) {
    const Owned<HPEN> pen(::CreatePen(PS_SOLID, 1, GdiColor(color)));
    const Selected selected(dc_, pen);
    ::MoveToEx(dc_, from.x, from.y, nullptr);
    ::LineTo(dc_, to.x, to.y);
    ::SetPixelV(dc_, to.x, to.y, GdiColor(color));
    return;
  }
  const LOGBRUSH brush{BS_SOLID, GdiColor(color), 0};
  const Owned<HPEN> pen(::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER,
                                       static_cast<DWORD>(LineWidth()), &brush, 0, nullptr));
  const Selected selected(dc_, pen);
  const auto centre = [this](int at) { return static_cast<int>(std::lround((at + 0.5) * scale_)); };
  ::MoveToEx(dc_, centre(from.x), centre(from.y), nullptr);
  ::LineTo(dc_, centre(to.x), centre(to.y));
}

// GDI's own ellipse has stairs; the box of a radio button is small enough to smooth by hand,
// as the window looks elsewhere: filled inside the rectangle shrunk by half a line's width, and
// the outline a line wide along that edge.
void GdiCanvas::Ellipse(const Rect& rect, Color fill, std::optional<Color> outline) {
  const RECT area = DeviceRect(rect, scale_);
  const double line = LineWidth();
  const double cx = (area.left + area.right) / 2.0;
  const double cy = (area.top + area.bottom) / 2.0;
  const double rx = (area.right - area.left - line) / 2.0;
  const double ry = (area.bottom - area.top - line) / 2.0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      COLORREF pixel = ::GetPixel(dc_, x, y);
      if (pixel == CLR_INVALID) continue;
      pixel = Blend(pixel, fill, Coverage(x, y, cx, cy, rx, ry, 0));
      if (outline)
        pixel = Blend(pixel, *outline, Coverage(x, y, cx, cy, rx + line / 2, ry + line / 2, line));
      ::SetPixelV(dc_, x, y, pixel);
    }
  }
}

void GdiCanvas::Text(Point topLeft, std::string_view text, const Font& font, Color color) {
  const std::wstring wide = ApiText(text);
  const Selected selected(dc_, GdiFont(font, scale_));
  ::SetBkMode(dc_, TRANSPARENT);
  ::SetTextColor(dc_, GdiColor(color));
  ::SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  ::TextOutW(dc_, Device(topLeft.x), Device(topLeft.y), wide.c_str(),
             static_cast<int>(wide.size()));
}

// DT_NOPREFIX: an "&" is shown as it stands, no caption has an accelerator key.
void GdiCanvas::TextInBox(const Rect& box, std::string_view text, const Font& font, Color color) {
  std::wstring wide = ApiText(text);
  RECT area = DeviceRect(box, scale_);
  const Selected selected(dc_, GdiFontFitting(font, scale_, wide, area.right - area.left));
  ::SetBkMode(dc_, TRANSPARENT);
  ::SetTextColor(dc_, GdiColor(color));
  ::DrawTextW(dc_, wide.data(), static_cast<int>(wide.size()), &area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// At a larger scale the picture drawn for the density (or scaled smoothly to it) goes one to one
// onto the device pixels, blended by its coverage.
void GdiCanvas::DrawBitmap(Point topLeft, const Bitmap& bitmap) {
  if (bitmap.Empty()) return;
  SIZE size{bitmap.Width(), bitmap.Height()};
  HBITMAP picture = scale_ == 1.0 ? GdiBitmap(bitmap) : ScaledGdiBitmap(bitmap, scale_, size);
  HDC source = ::CreateCompatibleDC(dc_);
  if (!picture || !source) {
    if (source) ::DeleteDC(source);
    return;
  }
  {
    const Selected selected(source, picture);
    if (scale_ != 1.0) {
      const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
      ::AlphaBlend(dc_, Device(topLeft.x), Device(topLeft.y), size.cx, size.cy, source, 0, 0,
                   size.cx, size.cy, blend);
    } else if (const auto transparent = bitmap.TransparentColor()) {
      ::TransparentBlt(dc_, topLeft.x, topLeft.y, bitmap.Width(), bitmap.Height(), source, 0, 0,
                       bitmap.Width(), bitmap.Height(), GdiColor(*transparent));
    } else {
      ::BitBlt(dc_, topLeft.x, topLeft.y, bitmap.Width(), bitmap.Height(), source, 0, 0, SRCCOPY);
    }
  }
  ::DeleteDC(source);
}

}  // namespace ordalo
