// SPDX-License-Identifier: MIT
// A flat push button: a thin frame, a face that lights up under the pointer or with the focus,
// an optional glyph left of the caption. Tab or a click gives it the focus, and while focused
// the space bar presses it (down while held, clicked on release). Enter and Esc are not its
// business, and "&" in the caption is shown as it stands.
#pragma once

#include <string>

#include "Bitmap.h"
#include "Control.h"

namespace ordalo {

class FlatButton : public Control {
 public:
  explicit FlatButton(std::string name = {}) : Control(std::move(name)) {}

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  // Drawn by the glyph rule: its transparent colour is left out. An empty bitmap removes it.
  const Bitmap& Glyph() const { return glyph_; }
  void SetGlyph(const Bitmap& glyph);
  // A transparent button never fills its face: what lies beneath shows inside the frame.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

  // Shown pressed: the left button is held over it, or the space bar is down.
  bool Down() const { return press_.Down(); }
  Color FaceColor() const;
  // Acts as a complete click does.
  void Click() override { FireClick(); }

  bool TabStop() const override { return true; }
  bool ClickFocus() const override { return true; }
  AccessibleRole Role() const override { return AccessibleRole::PushButton; }
  EventResult MouseDown(MouseButton button, Point at) override;
  EventResult MouseMove(Point at) override;
  EventResult MouseUp(MouseButton button, Point at) override;
  EventResult KeyDown(const KeyEvent& key) override;
  EventResult KeyUp(const KeyEvent& key) override;
  void Paint(Canvas& canvas) const override;

  static constexpr Color kColor = kFormColor;  // face at rest
  static constexpr Color kColorFocused = kWhite;
  static constexpr Color kColorDown = 0xC5C5C5;  // the grey darkened to 197, 197, 197

 protected:
  void FocusLost() override { press_.FocusLost(); }
  std::string CaptionText() const override { return caption_; }

 private:
  // Repaints after a press event that changed something, and completes a click.
  EventResult Pressed(EventResult result);

  std::string caption_;
  Bitmap glyph_;
  bool transparent_ = false;
  FlatPress press_;
};

}  // namespace ordalo
