// SPDX-License-Identifier: MIT
#include "ListWindow.h"

#include <algorithm>

#include "Dialogs.h"
#include "Language.h"
#include "SortRun.h"

namespace ordalo {

namespace {

constexpr int kWidth = 452;
constexpr int kHeight = 300;
constexpr int kMargin = 10;
constexpr int kHeadingTop = 27;
constexpr int kLineStep = 14;
// The list's top under two lines of heading, and the space under the list for "OK".
constexpr int kListTop = 58;
constexpr int kBelowList = 44;
constexpr const char* kEllipsis = "…";

bool ContinuesCharacter(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The heading's lines as they are shown, each at most `width` wide, and whether text had to be
// left off after the last.
struct BrokenHeading {
  std::vector<std::string> lines;
  bool cut = false;
  std::size_t lastLineStart = 0;  // where the last line begins in the plain heading
};

BrokenHeading BreakHeading(const std::string& plain, int width, std::size_t maxLines,
                           const TextMeasure& measure, const Font& font) {
  const auto fits = [&](std::size_t start, std::size_t end, const char* suffix = "") {
    return measure.TextBox(plain.substr(start, end - start) + suffix, font).width <= width;
  };
  // Where the most whole characters from `start` end that fit before `suffix`, at least one
  // where `atLeastOne`.
  const auto charactersEnd = [&](std::size_t start, std::size_t limit, const char* suffix,
                                 bool atLeastOne) {
    std::size_t end = start;
    while (end < limit) {
      std::size_t after = end + 1;
      while (after < limit && ContinuesCharacter(plain[after])) ++after;
      if (!(atLeastOne && end == start) && !fits(start, after, suffix)) break;
      end = after;
    }
    return end;
  };
  BrokenHeading heading;
  std::size_t start = 0;
  while (true) {
    const std::size_t paragraphEnd = std::min(plain.find('\n', start), plain.size());
    const bool restFits = fits(start, paragraphEnd);
    heading.lastLineStart = start;
    if (heading.lines.size() + 1 == maxLines && (paragraphEnd < plain.size() || !restFits)) {
      const std::size_t end = charactersEnd(start, paragraphEnd, kEllipsis, false);
      std::string line = plain.substr(start, end - start);
      line.erase(line.find_last_not_of(' ') + 1);
      heading.lines.push_back(line + kEllipsis);
      heading.cut = true;
      return heading;
    }
    std::size_t end = paragraphEnd;
    std::size_t next = paragraphEnd + 1;
    if (!restFits) {
      // The last blank before which the line fits; else as many characters as fit.
      end = std::string::npos;
      for (std::size_t blank = plain.find(' ', start); blank < paragraphEnd && fits(start, blank);
           blank = plain.find(' ', blank + 1))
        end = blank;
      next = end + 1;
      if (end == std::string::npos) next = end = charactersEnd(start, paragraphEnd, "", true);
    }
    heading.lines.push_back(plain.substr(start, end - start));
    if (next > plain.size()) return heading;
    start = next;
  }
}

}  // namespace

ListWindow::ListWindow(FormHost& host, const TextMeasure& measure)
    : Form(host, measure, kApplicationTitle, {kWidth, kHeight}) {
  Add(titleBar);
  Add(closeButton, &titleBar);
  for (Label& line : headingLines) Add(line);
  Add(listText);
  Add(okButton);

  titleBar.SetBounds({0, 0, kWidth, 19});
  closeButton.SetBounds({kWidth - 20, 0, 19, 19});
  closeButton.SetGlyph(GlyphBitmap(Glyph::Cross));
  closeButton.SetTransparent(true);
  closeButton.SetAccessibleName(Tr("Schließen"));
  for (int i = 0; i < kHeadingLines; ++i)
    headingLines[static_cast<std::size_t>(i)].SetBounds(
        {kMargin, kHeadingTop + i * kLineStep, 0, 0});
  listText.SetBounds({kMargin, kListTop, kWidth - 2 * kMargin, kHeight - kListTop - kBelowList});
  listText.SetScrolls(true);
  okButton.SetBounds({kWidth / 2 - 40, kHeight - 35, 80, 25});
  okButton.SetCaption("OK");

  // The list takes the focus first, so that the arrow keys scroll it at once.
  SetTabOrder({&listText, &okButton, &closeButton});
  SetInitialFocus(listText);

  okButton.OnClick = [this] { OnOkClicked(); };
  closeButton.OnClick = [this] { OnOkClicked(); };
}

void ListWindow::SetContents(const std::string& caption, const std::string& heading,
                             std::vector<std::string> lines) {
  titleBar.SetCaption(caption);
  const std::string plain = PlainLineBreaks(heading);
  const BrokenHeading broken =
      BreakHeading(plain, listText.Bounds().width, headingLines.size(), Measure(), TextFont());
  for (std::size_t i = 0; i < headingLines.size(); ++i) {
    Label& line = headingLines[i];
    line.SetCaption(i < broken.lines.size() ? broken.lines[i] : "");
    line.SetAccessibleName({});
    line.SetVisible(i < std::max<std::size_t>(broken.lines.size(), 2));
  }
  if (broken.cut) {
    std::string rest = plain.substr(broken.lastLineStart);
    std::replace(rest.begin(), rest.end(), '\n', ' ');
    headingLines[broken.lines.size() - 1].SetAccessibleName(rest);
  }
  // Two lines leave the list where it always was; each further one moves its top down.
  const int shownLines = std::max(static_cast<int>(broken.lines.size()), 2);
  const int listTop = kListTop + (shownLines - 2) * kLineStep;
  listText.SetBounds({kMargin, listTop, listText.Bounds().width, kHeight - listTop - kBelowList});
  listText.SetAccessibleName(caption);
  listText.SetLines(std::move(lines));
}

void ListWindow::PaintBackground(Canvas& canvas) const {
  const Rect client{0, 0, ClientSize().width, ClientSize().height};
  canvas.FillRect(client, kColor);
  canvas.FrameRect(client, kBlack);
}

bool ListWindow::WindowKey(const KeyEvent& key) {
  if ((key.key != Key::Enter && key.key != Key::Escape) || !key.Plain()) return false;
  OnOkClicked();
  return true;
}

void ListWindow::OnOkClicked() {
  Host().CloseWindow();
}

}  // namespace ordalo
