// SPDX-License-Identifier: MIT
// A caption without a background of its own, or a picture, that reports a left click released
// over it. A click never gives it the focus; one made a tab stop (a link, a picture that acts)
// takes it by Tab, and then the space bar presses it (clicked on release). A double click acts
// once, and an "&" is shown as it stands.
#pragma once

#include <memory>
#include <string>

#include "Bitmap.h"
#include "Control.h"

namespace ordalo {

class Label : public Control {
 public:
  explicit Label(std::string name = {}) : Control(std::move(name)) {}

  const std::string& Caption() const { return caption_; }
  // With AutoSize on, the label takes the size of its text at its place.
  void SetCaption(std::string caption);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  Color TextColor() const { return color_; }
  void SetTextColor(Color color);
  // Drawn from the top-left corner, beneath the caption.
  const std::shared_ptr<const Bitmap>& Picture() const { return picture_; }
  void SetPicture(std::shared_ptr<const Bitmap> picture);
  // A link: the pointer turns into a hand over it.
  bool HandPointer() const { return handPointer_; }
  void SetHandPointer(bool hand) { handPointer_ = hand; }
  void SetTabStop(bool tabStop) { tabStop_ = tabStop; }

  bool TabStop() const override { return tabStop_; }
  // A link; else a label the keyboard presses is a button, and one that only shows is text, or a
  // picture where it has no caption.
  AccessibleRole Role() const override;
  void Click() override { FireClick(); }
  EventResult MouseDown(MouseButton button, Point at) override;
  EventResult MouseUp(MouseButton button, Point at) override;
  // The second press of a double click starts no second click.
  EventResult MouseDoubleClick(MouseButton, Point) override { return EventResult::Ignored; }
  EventResult KeyDown(const KeyEvent& key) override { return press_.KeyDown(key); }
  EventResult KeyUp(const KeyEvent& key) override;
  void Paint(Canvas& canvas) const override;

 protected:
  void FontChanged() override { FitToText(); }
  void FocusLost() override { press_.FocusLost(); }
  std::string CaptionText() const override { return caption_; }

 private:
  void FitToText();

  std::string caption_;
  bool autoSize_ = true;
  Color color_ = kBlack;
  std::shared_ptr<const Bitmap> picture_;
  bool handPointer_ = false;
  bool tabStop_ = false;
  FlatPress press_;
};

}  // namespace ordalo
