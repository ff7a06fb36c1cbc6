// SPDX-License-Identifier: MIT
// The list window's model: its heading broken into lines that fit the list's width, as many as
// it needs up to a limit, and the list beneath its last line.
#include <gtest/gtest.h>

#include <algorithm>

#include "FormTestSupport.h"
#include "ListWindow.h"

using namespace form_testing;

namespace {

// The text but for blanks and line breaks: what breaking a heading into lines must keep.
std::string WithoutBreaks(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
  return text;
}

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += (i ? " " : "") + text;
  return repeated;
}

// An undo's summary with its notes, one line as the window gets it.
const std::string kUndoHeading =
    "Rücknahme abgeschlossen. 3 Dateien zurückverschoben, 1 Datei blieb, 2 Ordner entfernt. "
    "1 Datei ist weder im Ordner noch an ihrem alten Platz, ein anderes Programm hat sie "
    "fortbewegt. 1 Ordner bleibt. Ein weiteres Zurücknehmen versucht den Rest erneut.";

struct HeadingCase {
  const char* what;
  std::string heading;
  std::size_t shownLines;  // a heading of one line still has its empty second line
  bool cut;
};

void PrintTo(const HeadingCase& c, std::ostream* os) {
  *os << c.what;
}

class ListWindowTest : public testing::TestWithParam<HeadingCase> {
 protected:
  FixedMeasure measure;  // 6 pixels a character: 71 fit in the list's 432
  FakeHost<FormHost> host;
  ListWindow window{host, measure};

  std::vector<const Label*> ShownLines() const {
    std::vector<const Label*> shown;
    for (const Label& line : window.headingLines)
      if (line.Visible()) shown.push_back(&line);
    return shown;
  }
};

// Every line fits the list's width, each under the one before, the list under the last; no text
// is lost from the lines a screen reader reads; a heading of two lines leaves everything where
// it always was.
TEST_P(ListWindowTest, HeadingLinesFitAndTheListStartsUnderThem) {
  const HeadingCase& c = GetParam();
  // Each case after a long one: the window shows its contents anew.
  window.SetContents("Details", Repeated(kUndoHeading, 4), {"a"});
  window.SetContents("Details", c.heading, {"\"a.mp3\" bleibt"});

  const std::vector<const Label*> shown = ShownLines();
  ASSERT_EQ(shown.size(), c.shownLines);
  EXPECT_EQ(shown.front(), &window.headingLines.front()) << "the shown lines come first";
  const Rect list = window.listText.Bounds();
  std::string heard;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Rect line = shown[i]->Bounds();
    EXPECT_EQ(line.left, list.left) << i;
    EXPECT_EQ(line.top, 27 + 14 * static_cast<int>(i)) << i;
    EXPECT_LE(measure.TextBox(shown[i]->Caption(), shown[i]->TextFont()).width, list.width)
        << shown[i]->Caption();
    EXPECT_LE(line.left + line.width, list.left + list.width) << shown[i]->Caption();
    heard += shown[i]->AccessibleName() + " ";
  }
  EXPECT_EQ(WithoutBreaks(heard), WithoutBreaks(c.heading)) << "a screen reader hears it all";
  EXPECT_GE(list.top, shown.back()->Bounds().top + shown.back()->Bounds().height + 2);
  EXPECT_EQ(list.top, shown.size() <= 2 ? 58 : 58 + 14 * static_cast<int>(shown.size() - 2));
  EXPECT_EQ(list.top + list.height, 256) << "the list ends above OK";
  EXPECT_GE(list.height, 140) << "the list keeps room for ten lines";

  const std::string& last = shown.back()->Caption();
  EXPECT_EQ(last.ends_with("…"), c.cut) << last;
  std::string joined;
  for (const Label* line : shown) joined += line->Caption();
  if (c.cut) {
    EXPECT_TRUE(WithoutBreaks(c.heading).starts_with(
        WithoutBreaks(joined.substr(0, joined.size() - std::string("…").size()))));
  } else {
    EXPECT_EQ(WithoutBreaks(joined), WithoutBreaks(c.heading)) << "no text is lost";
    for (const Label* line : shown) EXPECT_EQ(line->AccessibleName(), line->Caption());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Headings, ListWindowTest,
    testing::Values(
        HeadingCase{"dry run, one line", "Probelauf abgeschlossen. 3 Dateien würden sortiert.", 2,
                    false},
        HeadingCase{"run, two lines by CR LF",
                    "Sortiervorgang abgeschlossen. 3 Dateien von insgesammt 4 sortiert\r\n"
                    "1 Datei konnte nicht sortiert werden",
                    2, false},
        HeadingCase{"undo, wraps to four lines", kUndoHeading, 4, false},
        HeadingCase{"undo after a line break, wraps to three lines",
                    "Rücknahme abgeschlossen.\r\n" + kUndoHeading.substr(25, 130), 3, false},
        HeadingCase{"a word wider than the list",
                    "Verzeichnis \"" + std::string(100, 'x') + "\" bleibt.", 3, false},
        HeadingCase{"over the limit", Repeated(kUndoHeading, 3), 6, true}),
    [](const testing::TestParamInfo<HeadingCase>& info) {
      std::string name = info.param.what;
      std::replace_if(
          name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
      return name;
    });

}  // namespace
