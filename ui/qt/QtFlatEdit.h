// SPDX-License-Identifier: MIT
// The flat one-line edit on Qt: a QLineEdit inside the model's face and frame, its text kept in
// step with the model's FlatEdit.
#pragma once

#include <QLineEdit>

#include "QtTextHost.h"

namespace ordalo {

class QtFlatEdit : public QtTextHost<QLineEdit, FlatEdit> {
  Q_OBJECT

 public:
  // An edit of its own, or the edit of a window's model.
  explicit QtFlatEdit(QWidget* parent = nullptr) : QtFlatEdit(nullptr, parent) {}
  QtFlatEdit(FlatEdit& model, QWidget* parent) : QtFlatEdit(&model, parent) {}

  void TextChanged() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QtFlatEdit(FlatEdit* shared, QWidget* parent);
};

}  // namespace ordalo
