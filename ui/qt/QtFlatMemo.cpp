// SPDX-License-Identifier: MIT
#include "QtFlatMemo.h"

#include <QTextBlock>

namespace ordalo {

// Shows the model's lines in a read-only text widget whose text can still be selected and copied.
// SetLines writes to the model alone, and TextChanged rebuilds the whole text from it.
QtFlatMemo::QtFlatMemo(FlatMemo* shared, QWidget* parent) : QtTextHost(shared, parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setTabChangesFocus(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Read once, at construction.
  setVerticalScrollBarPolicy(model_.Scrolls() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  Attach();
  document()->setDocumentMargin(1);
}

void QtFlatMemo::SetLines(const QStringList& lines) {
  std::vector<std::string> modelLines;
  for (const QString& line : lines) modelLines.push_back(line.toStdString());
  model_.SetLines(std::move(modelLines));
}

// One entry for each text block, however many rows it wraps to. An empty document still has one
// block, so the result is then a single empty string.
QStringList QtFlatMemo::Lines() const {
  QStringList lines;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
    lines << block.text();
  return lines;
}

void QtFlatMemo::TextChanged() {
  QStringList lines;
  for (const std::string& line : model_.Lines()) lines << QString::fromStdString(line);
  setPlainText(lines.join(QLatin1Char('\n')));
}

}  // namespace ordalo
