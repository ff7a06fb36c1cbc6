// SPDX-License-Identifier: MIT
#include "TFlatButton.h"

namespace ordalo {

// Hosts a FlatButton, its own or a window model's; Click() runs the model's click before emitting
// clicked().
TFlatButton::TFlatButton(QWidget* parent)
    : QtFlatWidget(nullptr, std::make_unique<FlatButton>(), parent) {}

TFlatButton::TFlatButton(FlatButton& model, QWidget* parent)
    : QtFlatWidget(&model, nullptr, parent) {}

void TFlatButton::Click() {
  Model().Click();
  emit clicked();
}

}  // namespace ordalo
