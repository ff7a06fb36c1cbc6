// SPDX-License-Identifier: MIT
// The flat push button on Qt, over the model's FlatButton.
#pragma once

#include <QColor>
#include <QString>

#include "FlatButton.h"
#include "QtControl.h"

namespace ordalo {

class QtFlatButton : public QtFlatWidget {
  Q_OBJECT

 public:
  // A button of its own, or the button of a window's model.
  explicit QtFlatButton(QWidget* parent = nullptr);
  QtFlatButton(FlatButton& model, QWidget* parent);

  FlatButton& Model() { return static_cast<FlatButton&>(ModelControl()); }
  const FlatButton& Model() const { return static_cast<const FlatButton&>(ModelControl()); }

  QString Caption() const { return QString::fromStdString(Model().Caption()); }
  void SetCaption(const QString& caption) { Model().SetCaption(caption.toStdString()); }
  bool Down() const { return Model().Down(); }
  // Under the pointer while a window of the application is active.
  bool Hot() const { return Model().Hot(); }
};

}  // namespace ordalo
