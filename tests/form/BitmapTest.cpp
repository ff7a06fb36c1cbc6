// SPDX-License-Identifier: MIT
// The glyphs built into the program and the bitmap file reader they come through.
#include <gtest/gtest.h>

#include <utility>

#include "Bitmap.h"

using namespace ordalo;

namespace {

// A 24-bit bitmap file of the given pixels (rows from the top), stored bottom-up unless a
// negative height asks for top-down rows.
std::vector<unsigned char> BmpFile(int width, const std::vector<std::vector<Color>>& rows,
                                   bool topDown = false) {
  const int height = static_cast<int>(rows.size());
  const int stride = (width * 3 + 3) / 4 * 4;
  std::vector<unsigned char> file(54 + static_cast<std::size_t>(stride * height), 0);
  const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      file[at + static_cast<std::size_t>(i)] = (value >> (8 * i)) & 0xFF;
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, static_cast<std::uint32_t>(file.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(topDown ? -height : height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < height; ++y) {
    const int stored = topDown ? y : height - 1 - y;
    for (int x = 0; x < width; ++x) {
      const Color c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      const std::size_t at = 54 + static_cast<std::size_t>(stored * stride + x * 3);
      file[at] = static_cast<unsigned char>(BlueOf(c));
      file[at + 1] = static_cast<unsigned char>(GreenOf(c));
      file[at + 2] = static_cast<unsigned char>(RedOf(c));
    }
  }
  return file;
}

}  // namespace

// The sizes the window design gives; each drops its lower-left pixel's colour and draws the
// rest. Each is drawn anew for twice the density, twice as large: not its pixels enlarged to
// blocks of two by two.
TEST(GlyphTest, EachHasItsSizeAndDropsTheLowerLeftColour) {
  struct Row {
    Glyph glyph;
    int width;
    int height;
  };
  for (const Row& row : {Row{Glyph::Cross, 12, 11}, Row{Glyph::Folder, 18, 14},
                         Row{Glyph::Info, 17, 18}, Row{Glyph::Loudspeaker, 16, 16}}) {
    SCOPED_TRACE(static_cast<int>(row.glyph));
    const Bitmap& glyph = GlyphBitmap(row.glyph);
    ASSERT_EQ(glyph.Width(), row.width);
    ASSERT_EQ(glyph.Height(), row.height);
    ASSERT_TRUE(glyph.TransparentColor());
    EXPECT_EQ(*glyph.TransparentColor(), glyph.Pixel(0, row.height - 1));
    int drawn = 0;
    for (int y = 0; y < glyph.Height(); ++y)
      for (int x = 0; x < glyph.Width(); ++x) {
        EXPECT_EQ(glyph.Drawn(x, y), glyph.Pixel(x, y) != *glyph.TransparentColor());
        drawn += glyph.Drawn(x, y);
      }
    EXPECT_GT(drawn, 0);
    ASSERT_TRUE(glyph.Doubled());
    const Bitmap& doubled = *glyph.Doubled();
    ASSERT_EQ(doubled.Width(), 2 * row.width);
    ASSERT_EQ(doubled.Height(), 2 * row.height);
    EXPECT_EQ(doubled.TransparentColor(), glyph.TransparentColor());
    int uneven = 0;
    for (int y = 0; y < doubled.Height(); y += 2)
      for (int x = 0; x < doubled.Width(); x += 2)
        uneven += doubled.Pixel(x, y) != doubled.Pixel(x + 1, y) ||
                  doubled.Pixel(x, y) != doubled.Pixel(x, y + 1) ||
                  doubled.Pixel(x, y) != doubled.Pixel(x + 1, y + 1);
    EXPECT_GT(uneven, 4);
  }
  // The cross is white.
  const Bitmap& cross = GlyphBitmap(Glyph::Cross);
  int white = 0;
  for (Color pixel : cross.Pixels()) white += pixel == kWhite;
  EXPECT_GT(white, 0);
}

TEST(GlyphTest, AsGlyphKeysOnTheLowerLeftPixel) {
  const Color magenta = RgbColor(255, 0, 255);
  const Color blue = RgbColor(0, 0, 255);
  const Bitmap picture(3, 2,
                       {blue, magenta, kWhite,  //
                        magenta, kWhite, RgbColor(1, 2, 3)});
  EXPECT_FALSE(picture.TransparentColor());
  EXPECT_TRUE(picture.Drawn(0, 1));
  const Bitmap glyph = picture.AsGlyph();
  EXPECT_EQ(glyph.TransparentColor(), magenta);
  EXPECT_FALSE(glyph.Drawn(0, 1));
  EXPECT_FALSE(glyph.Drawn(1, 0));
  EXPECT_TRUE(glyph.Drawn(0, 0));
  EXPECT_TRUE(glyph.Drawn(2, 0));
  EXPECT_TRUE(glyph.Drawn(1, 1));
  EXPECT_TRUE(glyph.Drawn(2, 1));
  EXPECT_NE(glyph.Id(), picture.Id());
  EXPECT_EQ(Bitmap(glyph).Id(), glyph.Id());
  EXPECT_TRUE(Bitmap().AsGlyph().Empty());
  EXPECT_TRUE(Bitmap(2, 2, {kWhite}).Empty());  // pixels that do not fill the size
}

// At the densities a glyph was drawn for it is taken as drawn; between them the next larger
// drawing is scaled down smoothly, its edges partly covered and no trace of the transparent
// colour; an opaque picture is scaled up smoothly.
TEST(ImageAtScaleTest, TakesTheDrawingForTheScaleOrScalesTheNextLargerSmoothly) {
  const auto premultiplied = [](const Bitmap& bitmap, int x, int y) -> std::uint32_t {
    if (!bitmap.Drawn(x, y)) return 0;
    const Color c = bitmap.Pixel(x, y);
    return 0xFF000000u | static_cast<std::uint32_t>(RedOf(c)) << 16 |
           static_cast<std::uint32_t>(GreenOf(c)) << 8 | static_cast<std::uint32_t>(BlueOf(c));
  };
  const Bitmap& folder = GlyphBitmap(Glyph::Folder);
  for (const auto& [scale, drawing] :
       {std::pair<double, const Bitmap*>{1.0, &folder}, {2.0, folder.Doubled().get()}}) {
    SCOPED_TRACE(scale);
    const DeviceImage image = ImageAtScale(folder, scale);
    ASSERT_EQ(image.width, drawing->Width());
    ASSERT_EQ(image.height, drawing->Height());
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        ASSERT_EQ(image.pixels[static_cast<std::size_t>(y * image.width + x)],
                  premultiplied(*drawing, x, y));
  }
  const DeviceImage between = ImageAtScale(folder, 1.5);
  ASSERT_EQ(between.width, 27);
  ASSERT_EQ(between.height, 21);
  int partly = 0;
  for (const std::uint32_t pixel : between.pixels) {
    const std::uint32_t alpha = pixel >> 24;
    partly += alpha > 0 && alpha < 255;
    for (const int shift : {0, 8, 16}) ASSERT_LE((pixel >> shift) & 0xFF, alpha);
  }
  EXPECT_GT(partly, 10);

  const Bitmap blackWhite(2, 1, {kBlack, kWhite});
  const DeviceImage up = ImageAtScale(blackWhite, 2);
  ASSERT_EQ(up.width, 4);
  ASSERT_EQ(up.height, 2);
  EXPECT_EQ(up.pixels[0], 0xFF000000u);
  EXPECT_EQ(up.pixels[3], 0xFFFFFFFFu);
  EXPECT_NE(up.pixels[1], up.pixels[0]);
  EXPECT_NE(up.pixels[2], up.pixels[3]);
}

TEST(DecodeBmpTest, ReadsRowsBottomUpAndTopDownWithTheirPadding) {
  const std::vector<std::vector<Color>> rows = {
      {RgbColor(1, 2, 3)}, {RgbColor(250, 128, 7)}, {kWhite}};
  for (const bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    const auto bitmap = DecodeBmp(BmpFile(1, rows, topDown));  // 3 bytes a row, padded to 4
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->Width(), 1);
    ASSERT_EQ(bitmap->Height(), 3);
    for (int y = 0; y < 3; ++y)
      EXPECT_EQ(bitmap->Pixel(0, y), rows[static_cast<std::size_t>(y)][0]);
  }
}

TEST(DecodeBmpTest, RefusesWhatItCannotRead) {
  const std::vector<unsigned char> good = BmpFile(2, {{kBlack, kWhite}, {kWhite, kBlack}});
  ASSERT_TRUE(DecodeBmp(good));
  struct Case {
    const char* why;
    std::size_t at;
    unsigned char value;
  };
  for (const Case& c :
       {Case{"no BM", 0, 'X'}, Case{"32 bits a pixel", 28, 32}, Case{"compressed", 30, 1},
        Case{"no rows", 22, 0}, Case{"pixels beyond the end", 10, 200}}) {
    SCOPED_TRACE(c.why);
    std::vector<unsigned char> bad = good;
    bad[c.at] = c.value;
    EXPECT_FALSE(DecodeBmp(bad));
  }
  EXPECT_FALSE(DecodeBmp(std::span(good).first(good.size() - 1)));  // the last row cut short
  EXPECT_FALSE(DecodeBmp(std::span(good).first(20)));
}
