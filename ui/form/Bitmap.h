// SPDX-License-Identifier: MIT
// Pictures as the windows draw them: pixels in the windows' colour numbers, and for glyphs one
// colour that is not drawn at all.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Geometry.h"

namespace ordalo {

class Bitmap {
 public:
  Bitmap() = default;
  // `pixels` row by row from the top; a size that does not match them makes an empty bitmap.
  Bitmap(int width, int height, std::vector<Color> pixels);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return pixels_.empty(); }
  Color Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
  const std::vector<Color>& Pixels() const { return pixels_; }

  // Pixels of this colour are not drawn: what lies beneath shows through.
  std::optional<Color> TransparentColor() const { return transparent_; }
  bool Drawn(int x, int y) const { return Pixel(x, y) != transparent_; }
  // The same picture as a glyph: every pixel of the lower-left pixel's colour is transparent.
  Bitmap AsGlyph() const;

  // Names these pixels: copies share it, every other bitmap has its own, so a host can keep
  // the picture converted to its own form once.
  std::uint64_t Id() const { return id_; }

  // The same picture drawn anew for twice the pixel density, twice as wide and high; none where
  // it was drawn only once.
  const std::shared_ptr<const Bitmap>& Doubled() const { return doubled_; }
  void SetDoubled(std::shared_ptr<const Bitmap> doubled) { doubled_ = std::move(doubled); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
  std::optional<Color> transparent_;
  std::uint64_t id_ = 0;
  std::shared_ptr<const Bitmap> doubled_;
};

// A picture in a screen's own pixels: premultiplied ARGB (alpha in the top byte, then red,
// green and blue), row by row from the top; a transparent pixel is 0.
struct DeviceImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// The bitmap as a screen of `scale` device pixels to the window's pixel shows it: round(width *
// scale) by round(height * scale) pixels. Where it was drawn for that density (1, or 2 with its
// doubled picture) it is taken as it is; between, the next larger drawing is scaled down
// smoothly, and beyond the largest that one is scaled up smoothly, so that a glyph never turns
// into blocks of enlarged pixels.
DeviceImage ImageAtScale(const Bitmap& bitmap, double scale);

// An uncompressed 24-bit Windows bitmap file, the format of the glyphs; nothing for anything
// else.
std::optional<Bitmap> DecodeBmp(std::span<const unsigned char> file);

// The button glyphs, built into the program from ui/glyphs and decoded once, as glyphs, each
// with its picture drawn for twice the density.
enum class Glyph { Cross, Folder, Info, Loudspeaker };
const Bitmap& GlyphBitmap(Glyph glyph);

}  // namespace ordalo
