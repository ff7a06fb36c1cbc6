// SPDX-License-Identifier: MIT
// A flat radio button. Checking one unchecks the other radio buttons of the same group index
// under the same parent. Only a left click released over it checks it; it is a tab stop
// exactly while it is checked, so Tab reaches a group at its checked button.
#pragma once

#include "FlatToggle.h"

namespace ordalo {

class TFlatRadioButton : public FlatToggle {
  Q_OBJECT

 public:
  explicit TFlatRadioButton(QWidget* parent = nullptr);

  void SetChecked(bool checked) override;
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index) { groupIndex_ = index; }

 protected:
  void Click() override { SetChecked(true); }
  void PaintBox(QPainter& painter, const QRect& box) const override;

 private:
  int groupIndex_ = 0;
};

}  // namespace ordalo
