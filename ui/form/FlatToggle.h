// SPDX-License-Identifier: MIT
// The flat check box and radio buttons: a small box left of a one-line caption, lit with the
// focus or under the pointer, and a click that counts only when the left button is released
// over the control.
#pragma once

#include <string>
#include <vector>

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
  // As a completed click: the check box toggles, a radio button checks itself.
  void Click() override { Clicked(); }
  EventResult MouseDown(MouseButton button, Point at) override;
  EventResult MouseUp(MouseButton button, Point at) override;
  void Paint(Canvas& canvas) const override;

  static constexpr Color kColorCheck = kBlack;  // the tick and the dot

 protected:
  std::string CaptionText() const override { return caption_; }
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
  AccessibleRole Role() const override { return AccessibleRole::CheckBox; }
  EventResult KeyDown(const KeyEvent& key) override;
  EventResult KeyUp(const KeyEvent& key) override;

 protected:
  void Act() override { SetChecked(!Checked()); }
  void PaintBox(Canvas& canvas, const Rect& box) const override;
  void FocusLost() override { press_.FocusLost(); }
};

// Checking one unchecks the other radio buttons of the same group index on the same parent in
// its window. A left click released over it checks it, and so do the arrow keys, as on every
// desktop: while a button of the group has the focus, Down and Right move the focus to the next
// shown button of the group (after the last, to the first) and check it, Up and Left to the one
// before; the space bar checks nothing. It is a tab stop exactly while it is checked, so Tab
// reaches a group at its checked button.
class FlatRadioButton : public FlatToggle {
 public:
  explicit FlatRadioButton(std::string name = {}) : FlatToggle(std::move(name)) {}

  void SetChecked(bool checked) override;
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index) { groupIndex_ = index; }

  bool TabStop() const override { return Checked(); }
  AccessibleRole Role() const override { return AccessibleRole::RadioButton; }
  EventResult KeyDown(const KeyEvent& key) override;

 protected:
  void Act() override { SetChecked(true); }
  void PaintBox(Canvas& canvas, const Rect& box) const override;

 private:
  // The shown buttons of the group in the order of the window's controls, this one among them.
  std::vector<FlatRadioButton*> Group() const;

  int groupIndex_ = 0;
};

}  // namespace ordalo
