// SPDX-License-Identifier: MIT
#include "TFlatMemo.h"

#include <QTextBlock>

#include "FlatGraphics.h"

namespace ordalo {

// Sets up a read-only, wrapping text view and keeps its palette in step with its state: event()
// lets the base class act first, then UpdateFace() reads the new colour.
TFlatMemo::TFlatMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  // Has to follow setReadOnly, which sets the interaction flags itself and would drop selection by
  // keyboard.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setTabChangesFocus(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setFont(FormFont());
  document()->setDocumentMargin(1);
  UpdateFace();
}

void TFlatMemo::SetLines(const QStringList& lines) {
  setPlainText(lines.join(QLatin1Char('\n')));
}

// Reads back one string per text block, not per wrapped row. A document has at least one block, so
// after SetLines with an empty list this returns a single empty string.
QStringList TFlatMemo::Lines() const {
  QStringList lines;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
    lines << block.text();
  return lines;
}

void TFlatMemo::UpdateFace() {
  // The plain box frame is drawn in the window-text colour.
  QPalette face = palette();
  face.setColor(QPalette::Base, FaceColor());
  face.setColor(QPalette::Text, Qt::black);
  face.setColor(QPalette::WindowText, colors_.border);
  setPalette(face);
}

bool TFlatMemo::event(QEvent* event) {
  const bool result = QPlainTextEdit::event(event);
  if (ChangesFlatFace(event->type())) UpdateFace();
  return result;
}

}  // namespace ordalo
