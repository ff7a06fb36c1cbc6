// SPDX-License-Identifier: MIT
// The flat check box on Qt, over the model's FlatCheckBox.
#pragma once

#include "TFlatToggle.h"

namespace ordalo {

class TFlatCheckBox : public TFlatToggle {
  Q_OBJECT

 public:
  // A check box of its own, or the check box of a window's model.
  explicit TFlatCheckBox(QWidget* parent = nullptr)
      : TFlatToggle(nullptr, std::make_unique<FlatCheckBox>(), parent) {}
  TFlatCheckBox(FlatCheckBox& model, QWidget* parent) : TFlatToggle(&model, nullptr, parent) {}
};

}  // namespace ordalo
