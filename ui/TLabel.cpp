// SPDX-License-Identifier: MIT
#include "TLabel.h"

#include <QMouseEvent>

#include "FlatGraphics.h"

namespace ordalo {

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::NoFocus);
  setFont(FormFont());
}

void TLabel::SetCaption(const QString& caption) {
  setText(caption);
  FitToText();
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToText();
}

void TLabel::FitToText() {
  if (autoSize_) resize(QFontMetrics(font()).size(Qt::TextSingleLine, text()));
}

void TLabel::mousePressEvent(QMouseEvent* event) {
  press_.MousePress(*event);
  QLabel::mousePressEvent(event);
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (press_.MouseRelease(*event, rect()) == PressResult::Clicked) emit clicked();
}

// Qt hands the second press of a double click over as a press of its own; here it starts no
// second click, so a double click acts once.
void TLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  event->ignore();
}

void TLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitToText();
}

}  // namespace ordalo
