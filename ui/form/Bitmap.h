// SPDX-License-Identifier: MIT
// Pictures as the windows draw them: pixels in the windows' colour numbers, and for glyphs one
// colour that is not drawn at all.
#pragma once

#include <cstdint>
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

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
  std::optional<Color> transparent_;
  std::uint64_t id_ = 0;
};

// An uncompressed 24-bit Windows bitmap file, the format of the glyphs; nothing for anything
// else.
std::optional<Bitmap> DecodeBmp(std::span<const unsigned char> file);

// The button glyphs, built into the program from ui/glyphs and decoded once, as glyphs.
enum class Glyph { Cross, Folder, Info, Loudspeaker };
const Bitmap& GlyphBitmap(Glyph glyph);

}  // namespace ordalo
