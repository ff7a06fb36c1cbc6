// SPDX-License-Identifier: MIT
#include "FlatProgressBar.h"

#include <algorithm>
#include <string>

namespace ordalo {

namespace {
constexpr int kInset = 2;  // frame plus one pixel of air around the filled part
}

// A minimum above the maximum drags the maximum up with it, so the bounds are in order before
// std::clamp, which requires that. A range of 0 to 100 given a minimum of 120 becomes 120 to 120,
// with the position at 120.
void FlatProgressBar::SetMin(int min) {
  min_ = min;
  max_ = std::max(max_, min_);
  position_ = std::clamp(position_, min_, max_);
  Changed();
}

void FlatProgressBar::SetMax(int max) {
  max_ = std::max(max, min_);
  position_ = std::clamp(position_, min_, max_);
  Changed();
}

void FlatProgressBar::SetPosition(int position) {
  position_ = std::clamp(position, min_, max_);
  Changed();
}

int FlatProgressBar::FilledWidth() const {
  const int inner = std::max(Bounds().width - 2 * kInset, 0);
  if (max_ <= min_) return 0;
  // Multiplied in 64 bits before dividing: 200 inner pixels at 42 of 0 to 100 give 84.
  return static_cast<int>(static_cast<long long>(inner) * (position_ - min_) / (max_ - min_));
}

int FlatProgressBar::Percent() const {
  if (max_ <= min_) return 0;
  // Rounded down, so 2 of 3 gives 66 and 100 appears only at the maximum.
  return static_cast<int>(100LL * (position_ - min_) / (max_ - min_));
}

std::string FlatProgressBar::AccessibleValue() const {
  return std::to_string(Percent()) + " %";
}

// The per cent and the pixel width are compared separately, as either can change without the
// other.
void FlatProgressBar::Changed() {
  if (const int percent = Percent(); percent != toldPercent_) {
    toldPercent_ = percent;
    if (View()) View()->ValueChanged();
  }
  const int filled = FilledWidth();
  if (filled == drawnWidth_) return;
  drawnWidth_ = filled;
  Invalidate();
}

void FlatProgressBar::Paint(Canvas& canvas) const {
  canvas.FillRect(Area(), kColor);
  canvas.FrameRect(Area(), kColorBorder);
  // Draws the stored width, which Changed and Resized keep current.
  if (drawnWidth_ > 0)
    canvas.FillRect({kInset, kInset, drawnWidth_, Bounds().height - 2 * kInset}, kColorElement);
}

}  // namespace ordalo
