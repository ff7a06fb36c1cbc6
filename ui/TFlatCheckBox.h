// SPDX-License-Identifier: MIT
// A flat check box: a click or the space bar (on release, while it has the focus) toggles it.
#pragma once

#include "FlatToggle.h"

namespace ordalo {

class TFlatCheckBox : public FlatToggle {
  Q_OBJECT

 public:
  explicit TFlatCheckBox(QWidget* parent = nullptr);

 protected:
  void Click() override { SetChecked(!Checked()); }
  void PaintBox(QPainter& painter, const QRect& box) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace ordalo
