// SPDX-License-Identifier: MIT
// Places, sizes and colours of the windows in plain numbers: pixels as ints, colours as one
// number with red in the low byte and blue in the high byte, the way the window designs give
// them (14869218 is red 226, green 226, blue 226).
#pragma once

#include <cstdint>

namespace ordalo {

struct Point {
  int x = 0;
  int y = 0;

  friend bool operator==(Point, Point) = default;
  friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
  friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
};

struct Size {
  int width = 0;
  int height = 0;

  friend bool operator==(Size, Size) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
  Point TopLeft() const { return {left, top}; }
  bool Contains(Point p) const {
    return p.x >= left && p.x < left + width && p.y >= top && p.y < top + height;
  }
  // Moves each edge by the given amounts, right and down counting positive.
  Rect Adjusted(int dLeft, int dTop, int dRight, int dBottom) const {
    return {left + dLeft, top + dTop, width - dLeft + dRight, height - dTop + dBottom};
  }
};

using Color = std::uint32_t;

constexpr Color RgbColor(int red, int green, int blue) {
  return static_cast<Color>(red) | static_cast<Color>(green) << 8 | static_cast<Color>(blue) << 16;
}
constexpr int RedOf(Color color) {
  return static_cast<int>(color & 0xFF);
}
constexpr int GreenOf(Color color) {
  return static_cast<int>((color >> 8) & 0xFF);
}
constexpr int BlueOf(Color color) {
  return static_cast<int>((color >> 16) & 0xFF);
}

inline constexpr Color kBlack = 0;
inline constexpr Color kWhite = 0xFFFFFF;
inline constexpr Color kFormColor = 14869218;    // the main window's grey
inline constexpr Color kBorderColor = 8623776;   // frame of every flat control
inline constexpr Color kInactiveText = 8559266;  // title text of an inactive window

}  // namespace ordalo
