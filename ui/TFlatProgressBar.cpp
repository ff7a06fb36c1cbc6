// SPDX-License-Identifier: MIT
#include "TFlatProgressBar.h"

#include <QPainter>
#include <algorithm>

#include "FlatGraphics.h"

namespace ordalo {

namespace {
// Turns a position within a range into a filled width in pixels and paints it. The setters keep
// min_ <= position_ <= max_, then Changed() compares the new width with drawnWidth_, the one that
// paintEvent uses, and asks for a repaint if they differ.
constexpr int kInset = 2;  // frame plus one pixel of air around the filled part
}

TFlatProgressBar::TFlatProgressBar(QWidget* parent)
    : QWidget(parent),
      color_(ColorFromRef(kFormColor)),
      colorElement_(ColorFromRef(kBorderColor).darker(160)),
      colorBorder_(ColorFromRef(kBorderColor)) {}

void TFlatProgressBar::SetMin(int min) {
  min_ = min;
  // A minimum above the maximum pushes the maximum up, as std::clamp needs ordered bounds: from
  // 0..100, SetMin(150) leaves 150..150 with the position at 150.
  max_ = std::max(max_, min_);
  position_ = std::clamp(position_, min_, max_);
  Changed();
}

void TFlatProgressBar::SetMax(int max) {
  max_ = std::max(max, min_);
  position_ = std::clamp(position_, min_, max_);
  Changed();
}

void TFlatProgressBar::SetPosition(int position) {
  position_ = std::clamp(position, min_, max_);
  Changed();
}

int TFlatProgressBar::FilledWidth() const {
  const int inner = std::max(width() - 2 * kInset, 0);
  if (max_ <= min_) return 0;
  // Multiplied in 64 bits, as pixels times steps can exceed an int. A bar 104 wide has 100 inside;
  // position 50 of 0..200 fills 25.
  return static_cast<int>(static_cast<long long>(inner) * (position_ - min_) / (max_ - min_));
}

void TFlatProgressBar::Changed() {
  const int filled = FilledWidth();
  if (filled == drawnWidth_) return;
  drawnWidth_ = filled;
  update();
}

void TFlatProgressBar::resizeEvent(QResizeEvent* event) {
  // Recorded without update(), since Qt repaints a resized widget; a stale width would mislead the
  // next comparison in Changed().
  drawnWidth_ = FilledWidth();
  QWidget::resizeEvent(event);
}

void TFlatProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), color_);
  painter.setPen(colorBorder_);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  if (drawnWidth_ > 0)
    painter.fillRect(kInset, kInset, drawnWidth_, height() - 2 * kInset, colorElement_);
}

}  // namespace ordalo
