// SPDX-License-Identifier: MIT
// The flat check box and radio buttons: a small box left of a one-line caption, lit with the
// focus or under the pointer, and a click that counts only when the left button is released
// over the control.
#pragma once

#include <string>

#include "Control.h"

namespace ordalo {

class FlatToggle : public Control {
 public:
  using Control::Control;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  bool Checked() const { return checked_; }
  virtual void SetChecked(bool checked);

  Color BoxColor() const { return Lit() ? kWhite : kFormColor; }
  // Where the box is drawn, in the control's coordinates.
  Rect BoxRect() const;
  // How wide the caption may be: a longer one is cut off at its end.
  int CaptionRoom() const;

  bool ClickFocus() const override { return true; }
  EventResult MouseDown(MouseButton button, Point at) override;
  EventResult MouseUp(MouseButton button, Point at) override;
  void Paint(Canvas& canvas) const override;

  static constexpr Color kColorCheck = kBlack;  // the tick and the dot

 protected:
  // A completed click: the check box toggles, a radio button checks itself.
  virtual void Act() = 0;
  virtual void PaintBox(Canvas& canvas, const Rect& box) const = 0;
  // Acts and runs OnClick.
  EventResult Clicked();

  FlatPress press_;

 private:
  std::string caption_;
  bool checked_ = false;
};

// A click or the space bar (on release, while it has the focus) toggles it.
class FlatCheckBox : public FlatToggle {
 public:
  explicit FlatCheckBox(std::string name = {}) : FlatToggle(std::move(name)) {}

  bool TabStop() const override { return true; }
  EventResult KeyDown(const KeyEvent& key) override;
  EventResult KeyUp(const KeyEvent& key) override;

 protected:
  void Act() override { SetChecked(!Checked()); }
  void PaintBox(Canvas& canvas, const Rect& box) const override;
  void FocusLost() override { press_.FocusLost(); }
};

// Checking one unchecks the other radio buttons of the same group index on the same parent in
// its window. Only a left click released over it checks it; no key does. It is a tab stop
// exactly while it is checked, so Tab reaches a group at its checked button.
class FlatRadioButton : public FlatToggle {
 public:
  explicit FlatRadioButton(std::string name = {}) : FlatToggle(std::move(name)) {}

  void SetChecked(bool checked) override;
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index) { groupIndex_ = index; }

  bool TabStop() const override { return Checked(); }

 protected:
  void Act() override { SetChecked(true); }
  void PaintBox(Canvas& canvas, const Rect& box) const override;

 private:
  int groupIndex_ = 0;
};

}  // namespace ordalo
