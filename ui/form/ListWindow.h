// SPDX-License-Identifier: MIT
// A list window in the main window's flat look: a title bar with its caption and the cross, a
// heading that says what the list is, in as many lines as it needs, the list itself in a
// read-only memo that scrolls beneath it, and "OK". It shows what a run left where it was (the
// summary's "Details…") and what a dry run would do. The cross, "OK", Return, Esc and the system's
// close request end its modal showing.
#pragma once

#include <array>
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
  // The heading, a line a label, at most kHeadingLines of them; the lines it does not need are
  // hidden (but for the second, which stays as an empty line, as it always was).
  static constexpr int kHeadingLines = 6;
  std::array<Label, kHeadingLines> headingLines{
      Label{"headingLabel"},      Label{"headingSecondLine"}, Label{"headingThirdLine"},
      Label{"headingFourthLine"}, Label{"headingFifthLine"},  Label{"headingSixthLine"}};
  FlatMemo listText{"listText"};
  FlatButton okButton{"okButton"};

  static constexpr Color kColor = kFormColor;

  // What the next showing shows: the caption, the heading and the list. The heading's lines are
  // broken where it breaks them (CR LF or a line feed) and at blanks where a line is wider than
  // the list (a word wider than that alone at a character); the list starts under its last line.
  // A heading that needs more than kHeadingLines lines ends its last one with "…", and that
  // line's accessible name is the rest of the heading, so that a screen reader hears it all.
  void SetContents(const std::string& caption, const std::string& heading,
                   std::vector<std::string> lines);

  void PaintBackground(Canvas& canvas) const override;
  // Return and Esc close it, as "OK" does; any other key goes to the focused control.
  bool WindowKey(const KeyEvent& key) override;
  void OnOkClicked();
};

}  // namespace ordalo
