// SPDX-License-Identifier: MIT
#include "ListWindow.h"

#include "Dialogs.h"
#include "Language.h"
#include "SortRun.h"

namespace ordalo {

namespace {

constexpr int kWidth = 452;
constexpr int kHeight = 300;

}  // namespace

ListWindow::ListWindow(FormHost& host, const TextMeasure& measure)
    : Form(host, measure, kApplicationTitle, {kWidth, kHeight}) {
  Add(titleBar);
  Add(closeButton, &titleBar);
  Add(headingLabel);
  Add(headingSecondLine);
  Add(listText);
  Add(okButton);

  titleBar.SetBounds({0, 0, kWidth, 19});
  closeButton.SetBounds({kWidth - 20, 0, 19, 19});
  closeButton.SetGlyph(GlyphBitmap(Glyph::Cross));
  closeButton.SetTransparent(true);
  closeButton.SetAccessibleName(Tr("Schließen"));
  headingLabel.SetBounds({10, 27, 0, 0});
  headingSecondLine.SetBounds({10, 41, 0, 0});
  listText.SetBounds({10, 58, kWidth - 20, kHeight - 58 - 44});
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
  const std::size_t lineEnd = plain.find('\n');
  headingLabel.SetCaption(plain.substr(0, lineEnd));
  headingSecondLine.SetCaption(lineEnd == std::string::npos ? "" : plain.substr(lineEnd + 1));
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
