// SPDX-License-Identifier: MIT
// The flat check box and radio buttons on Qt, over the model's FlatToggle.
#pragma once

#include <QString>

#include "FlatToggle.h"
#include "QtControl.h"

namespace ordalo {

class QtFlatToggle : public QtFlatWidget {
  Q_OBJECT

 public:
  FlatToggle& Model() { return static_cast<FlatToggle&>(ModelControl()); }
  const FlatToggle& Model() const { return static_cast<const FlatToggle&>(ModelControl()); }

  QString Caption() const { return QString::fromStdString(Model().Caption()); }
  void SetCaption(const QString& caption) { Model().SetCaption(caption.toStdString()); }
  bool Checked() const { return Model().Checked(); }
  void SetChecked(bool checked) { Model().SetChecked(checked); }
  // Where the box is drawn, in the control's coordinates.
  QRect BoxRect() const;

  void CheckedChanged() override;

 signals:
  // Checked changed, by the user or by code.
  void changed(bool checked);

 protected:
  using QtFlatWidget::QtFlatWidget;
};

}  // namespace ordalo
