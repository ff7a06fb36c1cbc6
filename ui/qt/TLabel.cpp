// SPDX-License-Identifier: MIT
#include "TLabel.h"

namespace ordalo {

// Puts a Label on a Qt widget; both constructors end in ApplyPointer(), which sets the hand cursor
// only where the model asks for it.
TLabel::TLabel(QWidget* parent) : QtFlatWidget(nullptr, std::make_unique<Label>(), parent) {
  Model().SetMeasure(&QtTextMeasure::Instance());
  ApplyPointer();
}

TLabel::TLabel(Label& model, QWidget* parent) : QtFlatWidget(&model, nullptr, parent) {
  ApplyPointer();
}

QImage TLabel::Picture() const {
  return Model().Picture() ? QtImage(*Model().Picture()) : QImage();
}

void TLabel::ApplyPointer() {
  if (Model().HandPointer()) setCursor(Qt::PointingHandCursor);
}

}  // namespace ordalo
