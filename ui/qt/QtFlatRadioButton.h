// SPDX-License-Identifier: MIT
// The flat radio button on Qt, over the model's FlatRadioButton.
#pragma once

#include "QtFlatToggle.h"

namespace ordalo {

class QtFlatRadioButton : public QtFlatToggle {
  Q_OBJECT

 public:
  // A radio button of its own, or one of a window's model.
  explicit QtFlatRadioButton(QWidget* parent = nullptr)
      : QtFlatToggle(nullptr, std::make_unique<FlatRadioButton>(), parent) {}
  QtFlatRadioButton(FlatRadioButton& model, QWidget* parent)
      : QtFlatToggle(&model, nullptr, parent) {}
};

}  // namespace ordalo
