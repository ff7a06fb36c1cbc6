// SPDX-License-Identifier: MIT
// The title bar of a borderless window: a black bar with a centred caption, drawn in the active
// colour while its window is active and in the inactive colour otherwise. Dragging it with the
// left button moves the window.
#pragma once

#include <functional>
#include <string>

#include "Control.h"

namespace ordalo {

class FlatTitlebar : public Control {
 public:
  explicit FlatTitlebar(std::string name = {}) : Control(std::move(name)) {}

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

  // Follows the window's activation; inactive until the window is first activated.
  bool Active() const { return active_; }
  void WindowActivated(bool active) override;
  bool Dragging() const { return dragging_; }
  // Where the caption's line starts: x = width div 2 - text width div 2, y likewise with the
  // heights, each half taken on its own.
  Point CaptionOrigin(const TextMeasure& measure) const;
  Color TextColor() const { return active_ ? kActiveText : kInactiveText; }

  // Platforms that move windows themselves (Wayland must) are asked first; where the host
  // says no, the bar moves the window on its own.
  void SetUseSystemMove(bool use) { useSystemMove_ = use; }

  AccessibleRole Role() const override { return AccessibleRole::TitleBar; }
  EventResult MouseDown(MouseButton button, Point at) override;
  EventResult MouseMove(Point at) override;
  EventResult MouseUp(MouseButton button, Point at) override;
  void Paint(Canvas& canvas) const override;

  // The window's handler of a right click on the bar, with where it was released.
  std::function<void(Point at)> OnRightClick;

  static constexpr Color kColor = kBlack;
  static constexpr Color kActiveText = kWhite;

 protected:
  std::string CaptionText() const override { return caption_; }

 private:
  std::string caption_;
  bool active_ = false;
  bool dragging_ = false;
  bool useSystemMove_ = true;
  Point pressPoint_;
};

}  // namespace ordalo
