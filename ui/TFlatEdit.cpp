// SPDX-License-Identifier: MIT
#include "TFlatEdit.h"

#include <QPainter>
#include <limits>

#include "FlatGraphics.h"

namespace ordalo {

// Keeps the palette and the painted background of a one-line edit on the same FaceColor(),
// refreshing the palette after events that change the face.
TFlatEdit::TFlatEdit(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setTextMargins(2, 1, 1, 1);
  setMaxLength(std::numeric_limits<int>::max());
  setFont(FormFont());
  UpdateFace();
}

void TFlatEdit::UpdateFace() {
  QPalette face = palette();
  face.setColor(QPalette::Base, FaceColor());
  face.setColor(QPalette::Text, Qt::black);
  setPalette(face);
}

bool TFlatEdit::event(QEvent* event) {
  // The base class handles the event first, so the colour is read from the state it leaves.
  const bool result = QLineEdit::event(event);
  if (ChangesFlatFace(event->type())) UpdateFace();
  return result;
}

void TFlatEdit::paintEvent(QPaintEvent* event) {
  {
    // The block ends this painter before QLineEdit opens its own on the same widget.
    QPainter painter(this);
    painter.fillRect(rect(), FaceColor());
  }
  QLineEdit::paintEvent(event);
  QPainter painter(this);
  painter.setPen(colors_.border);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace ordalo
