// SPDX-License-Identifier: MIT
#include "QtFlatEdit.h"

#include <QPainter>
#include <limits>

namespace ordalo {

// Keeps a QLineEdit and the model's edit in step, with textChanged carrying typing to the model
// and TextChanged carrying the model's text back.
QtFlatEdit::QtFlatEdit(FlatEdit* shared, QWidget* parent) : QtTextHost(shared, parent) {
  setFrame(false);
  setTextMargins(2, 1, 1, 1);
  // Qt's default limit of 32767 characters would cut longer text.
  setMaxLength(std::numeric_limits<int>::max());
  Attach();
  connect(this, &QLineEdit::textChanged, this,
          [this](const QString& text) { model_.TextEdited(text.toStdString()); });
}

void QtFlatEdit::TextChanged() {
  const QString text = QString::fromStdString(model_.Text());
  // Setting equal text again would move the cursor to the end during typing.
  if (text != this->text()) setText(text);
}

// The model's face, Qt's text over it, the model's frame over that.
void QtFlatEdit::paintEvent(QPaintEvent* event) {
  {
    // The block ends this painter before QLineEdit opens its own on the same widget.
    QPainter painter(this);
    QtCanvas canvas(painter);
    model_.PaintFace(canvas);
  }
  QLineEdit::paintEvent(event);
  QPainter painter(this);
  QtCanvas canvas(painter);
  model_.PaintFrame(canvas);
}

}  // namespace ordalo
