// SPDX-License-Identifier: MIT
#include "TFlatRadioButton.h"

#include <QPainter>

namespace ordalo {

// Keeps one button checked per group by unchecking siblings before checking itself, and moves the
// tab stop along with the check.
TFlatRadioButton::TFlatRadioButton(QWidget* parent) : FlatToggle(parent) {
  setFocusPolicy(Qt::ClickFocus);
}

void TFlatRadioButton::SetChecked(bool checked) {
  setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
  if (checked && parentWidget()) {
    const auto siblings =
        parentWidget()->findChildren<TFlatRadioButton*>(Qt::FindDirectChildrenOnly);
    for (TFlatRadioButton* other : siblings) {
      // The nested call passes false and so skips this search, which ends the recursion after one
      // level.
      if (other != this && other->groupIndex_ == groupIndex_) other->SetChecked(false);
    }
  }
  FlatToggle::SetChecked(checked);
}

void TFlatRadioButton::PaintBox(QPainter& painter, const QRect& box) const {
  painter.setRenderHint(QPainter::Antialiasing);
  // Half a pixel inward puts the one-pixel outline on pixel centres. An 11-pixel box gives a
  // circle 10 across and, 3 further in, a dot 4 across.
  const QRectF circle = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(Colors().border);
  painter.setBrush(BoxColor());
  painter.drawEllipse(circle);
  if (Checked()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorCheck());
    painter.drawEllipse(circle.adjusted(3, 3, -3, -3));
  }
  // The painter belongs to the caller, so smoothing and brush are switched off again for what it
  // draws next.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
}

}  // namespace ordalo
