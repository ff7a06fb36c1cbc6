// SPDX-License-Identifier: MIT
#include "QtFlatButton.h"

namespace ordalo {

// Binds a FlatButton to the widget base; a null shared control makes it use its own.
QtFlatButton::QtFlatButton(QWidget* parent)
    : QtFlatWidget(nullptr, std::make_unique<FlatButton>(), parent) {}

QtFlatButton::QtFlatButton(FlatButton& model, QWidget* parent)
    : QtFlatWidget(&model, nullptr, parent) {}

}  // namespace ordalo
