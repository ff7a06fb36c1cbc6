// SPDX-License-Identifier: MIT
#include "QtLabel.h"

namespace ordalo {

// Shows a Label, its own or one of a window's model, as a Qt widget; only a label of its own gets
// Qt's text measure here.
QtLabel::QtLabel(QWidget* parent) : QtFlatWidget(nullptr, std::make_unique<Label>(), parent) {
  Model().SetMeasure(&QtTextMeasure::Instance());
  ApplyPointer();
}

QtLabel::QtLabel(Label& model, QWidget* parent) : QtFlatWidget(&model, nullptr, parent) {
  ApplyPointer();
}

QImage QtLabel::Picture() const {
  return Model().Picture() ? QtImage(*Model().Picture()) : QImage();
}

void QtLabel::ApplyPointer() {
  if (Model().HandPointer()) setCursor(Qt::PointingHandCursor);
}

}  // namespace ordalo
