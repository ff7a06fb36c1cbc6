// SPDX-License-Identifier: MIT
// The flat check box on Qt, over the model's FlatCheckBox.
#pragma once

#include "QtFlatToggle.h"

namespace ordalo {

class QtFlatCheckBox : public QtFlatToggle {
  Q_OBJECT

 public:
  // A check box of its own, or the check box of a window's model.
  explicit QtFlatCheckBox(QWidget* parent = nullptr)
      : QtFlatToggle(nullptr, std::make_unique<FlatCheckBox>(), parent) {}
  QtFlatCheckBox(FlatCheckBox& model, QWidget* parent) : QtFlatToggle(&model, nullptr, parent) {}
};

}  // namespace ordalo
