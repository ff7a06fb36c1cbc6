// SPDX-License-Identifier: MIT
// The flat one-line edit and the flat read-only memo. Editing text well (the caret, selection,
// the clipboard, input methods, right-to-left text) is what every platform's own editor does,
// so each host keeps one inside the frame: a line edit for FlatEdit, a read-only multi-line
// editor for FlatMemo. The model holds what both hosts share (bounds, text, colours, the lit
// face and the frame) and tells the host through TextChanged when code sets the text; the host
// hands what the user types back through TextEdited.
#pragma once

#include <string>
#include <vector>

#include "Control.h"

namespace ordalo {

// The window's colour at rest, white while the control has the focus or lies under the pointer
// of an active window, inside a thin frame.
class FlatTextControl : public Control {
 public:
  using Control::Control;

  Color FaceColor() const { return Lit() ? kWhite : kFormColor; }
  static constexpr Color kFrameColor = kBorderColor;
  static constexpr Color kTextColor = kBlack;

  bool TabStop() const override { return true; }
  bool ClickFocus() const override { return true; }
  AccessibleRole Role() const override { return AccessibleRole::Text; }
  // The face and the frame; the host's editor draws the text inside the frame.
  void Paint(Canvas& canvas) const override;
  void PaintFace(Canvas& canvas) const;
  void PaintFrame(Canvas& canvas) const;
};

// No length limit of its own.
class FlatEdit : public FlatTextControl {
 public:
  explicit FlatEdit(std::string name = {}) : FlatTextControl(std::move(name)) {}

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  // The host's editor changed the text (typed, pasted, cut).
  void TextEdited(std::string text) { text_ = std::move(text); }
  std::string AccessibleValue() const override { return text_; }

 private:
  std::string text_;
};

// Its text wraps at its width and can be selected and copied; it takes the focus, Tab moves on
// from it (it types no tab), and it has no scroll bars unless it scrolls.
class FlatMemo : public FlatTextControl {
 public:
  explicit FlatMemo(std::string name = {}) : FlatTextControl(std::move(name)) {}

  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines);
  // A long text scrolls, with a vertical scroll bar where it does not fit; set before the host
  // shows the memo.
  bool Scrolls() const { return scrolls_; }
  void SetScrolls(bool scrolls) { scrolls_ = scrolls; }
  // Whether a host that draws the scroll bar itself shows it: for a memo that scrolls, only
  // where the lines as the host lays them out at the memo's whole width (`laidOutLines`) are
  // more than the whole lines its height holds (`linesThatFit`).
  bool ShowsScrollBar(int laidOutLines, int linesThatFit) const {
    return scrolls_ && laidOutLines > linesThatFit;
  }
  // The lines, each ended by a line break but the last.
  std::string AccessibleValue() const override;

 private:
  std::vector<std::string> lines_;
  bool scrolls_ = false;
};

}  // namespace ordalo
