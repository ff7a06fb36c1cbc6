// SPDX-License-Identifier: MIT
// A list window in the main window's flat look: a title bar with its caption and the cross, a
// line of text that says what the list is, the list itself in a read-only memo that scrolls,
// and "OK". It shows what a run left where it was (the summary's "Details…") and what a dry
// run would do. The cross, "OK", Return, Esc and the system's close request end its modal
// showing.
#pragma once

#include <string>
#include <vector>

#include "FlatButton.h"
#include "FlatText.h"
#include "FlatTitlebar.h"
#include "Form.h"
#include "Label.h"

namespace ordalo {

class ListWindow : public Form {
 public:
  ListWindow(FormHost& host, const TextMeasure& measure);

  FlatTitlebar titleBar{"titleBar"};
  FlatButton closeButton{"closeButton"};
  // The heading, in up to two lines.
  Label headingLabel{"headingLabel"};
  Label headingSecondLine{"headingSecondLine"};
  FlatMemo listText{"listText"};
  FlatButton okButton{"okButton"};

  static constexpr Color kColor = kFormColor;

  // What the next showing shows: the caption, the heading (its lines broken by CR LF or a line
  // feed, the first two shown) and the list.
  void SetContents(const std::string& caption, const std::string& heading,
                   std::vector<std::string> lines);

  void PaintBackground(Canvas& canvas) const override;
  // Return and Esc close it, as "OK" does; any other key goes to the focused control.
  bool WindowKey(const KeyEvent& key) override;
  void OnOkClicked();
};

}  // namespace ordalo
