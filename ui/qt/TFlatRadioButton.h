// SPDX-License-Identifier: MIT
// The flat radio button on Qt, over the model's FlatRadioButton.
#pragma once

#include "TFlatToggle.h"

namespace ordalo {

class TFlatRadioButton : public TFlatToggle {
  Q_OBJECT

 public:
  // A radio button of its own, or one of a window's model.
  explicit TFlatRadioButton(QWidget* parent = nullptr)
      : TFlatToggle(nullptr, std::make_unique<FlatRadioButton>(), parent) {}
  TFlatRadioButton(FlatRadioButton& model, QWidget* parent)
      : TFlatToggle(&model, nullptr, parent) {}
};

}  // namespace ordalo
