// SPDX-License-Identifier: MIT
#include "TFlatCheckBox.h"

#include <QKeyEvent>
#include <QPainter>

namespace ordalo {

// Draws the box and its tick and lets the space bar work it. Key presses, releases and a lost
// focus go to press_; Clicked() runs when a release comes back as a click.
TFlatCheckBox::TFlatCheckBox(QWidget* parent) : FlatToggle(parent) {
  setFocusPolicy(Qt::StrongFocus);
}

void TFlatCheckBox::PaintBox(QPainter& painter, const QRect& box) const {
  painter.fillRect(box, BoxColor());
  painter.setPen(Colors().border);
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  if (!Checked()) return;
  // A tick three pixels thick, from the left middle down and up to the upper right.
  painter.setPen(ColorCheck());
  // For a box at (0, 0) the first line runs from (2, 4) to (4, 6) and on to (8, 2); the loop
  // repeats it one and two pixels lower.
  const int x = box.left() + 2;
  const int y = box.top() + 4;
  for (int i = 0; i < 3; ++i) {
    painter.drawLine(x, y + i, x + 2, y + 2 + i);
    painter.drawLine(x + 2, y + 2 + i, x + 6, y - 2 + i);
  }
}

void TFlatCheckBox::keyPressEvent(QKeyEvent* event) {
  if (press_.KeyPress(*event) == PressResult::Ignored) event->ignore();
}

void TFlatCheckBox::keyReleaseEvent(QKeyEvent* event) {
  const PressResult result = press_.KeyRelease(*event);
  if (result == PressResult::Ignored) return event->ignore();
  if (result == PressResult::Clicked) Clicked();
}

void TFlatCheckBox::focusOutEvent(QFocusEvent* event) {
  press_.FocusOut();
  FlatToggle::focusOutEvent(event);
}

}  // namespace ordalo
