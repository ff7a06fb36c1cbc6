// SPDX-License-Identifier: MIT
// The flat one-line edit on Qt: a QLineEdit inside the model's face and frame, its text kept in
// step with the model's FlatEdit.
#pragma once

#include <QLineEdit>

#include "QtTextHost.h"

namespace ordalo {

class TFlatEdit : public QtTextHost<QLineEdit, FlatEdit> {
  Q_OBJECT

 public:
  // An edit of its own, or the edit of a window's model.
  explicit TFlatEdit(QWidget* parent = nullptr) : TFlatEdit(nullptr, parent) {}
  TFlatEdit(FlatEdit& model, QWidget* parent) : TFlatEdit(&model, parent) {}

  void TextChanged() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TFlatEdit(FlatEdit* shared, QWidget* parent);
};

}  // namespace ordalo
