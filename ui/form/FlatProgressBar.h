// SPDX-License-Identifier: MIT
// A flat progress bar: a thin frame and a filled part from the left. The position is clamped to
// the range, and the bar asks to be painted only when the filled part's drawn width changes,
// and tells a screen reader of a new value only when the whole per cent changes, so that
// setting the position once per file costs next to nothing.
#pragma once

#include "Control.h"

namespace ordalo {

class FlatProgressBar : public Control {
 public:
  explicit FlatProgressBar(std::string name = {}) : Control(std::move(name)) {}

  int Min() const { return min_; }
  void SetMin(int min);
  int Max() const { return max_; }
  void SetMax(int max);
  int Position() const { return position_; }
  void SetPosition(int position);

  // Width in pixels of the filled part for the current position.
  int FilledWidth() const;
  // How far the position lies into the range, in whole per cent (0 for an empty range).
  int Percent() const;

  AccessibleRole Role() const override { return AccessibleRole::ProgressBar; }
  // "42 %".
  std::string AccessibleValue() const override;
  void Paint(Canvas& canvas) const override;

  static constexpr Color kColor = kFormColor;       // the face
  static constexpr Color kColorElement = 0x525E64;  // the filled part: the frame colour darkened
  static constexpr Color kColorBorder = kBorderColor;

 protected:
  void Resized() override { drawnWidth_ = FilledWidth(); }

 private:
  void Changed();

  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int drawnWidth_ = 0;
  int toldPercent_ = 0;
};

}  // namespace ordalo
