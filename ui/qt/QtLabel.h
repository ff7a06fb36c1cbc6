// SPDX-License-Identifier: MIT
// A label or picture on Qt, over the model's Label.
#pragma once

#include <QImage>
#include <QString>

#include "Label.h"
#include "QtCanvas.h"
#include "QtControl.h"

namespace ordalo {

class QtLabel : public QtFlatWidget {
  Q_OBJECT

 public:
  // A label of its own, or a label of a window's model.
  explicit QtLabel(QWidget* parent = nullptr);
  QtLabel(Label& model, QWidget* parent);

  Label& Model() { return static_cast<Label&>(ModelControl()); }
  const Label& Model() const { return static_cast<const Label&>(ModelControl()); }

  QString Caption() const { return QString::fromStdString(Model().Caption()); }
  // With AutoSize on, the label takes the size of the text at its place.
  void SetCaption(const QString& caption) { Model().SetCaption(caption.toStdString()); }
  bool AutoSize() const { return Model().AutoSize(); }
  void SetAutoSize(bool autoSize) { Model().SetAutoSize(autoSize); }
  // The picture as it is drawn; null without one.
  QImage Picture() const;

 private:
  void ApplyPointer();
};

}  // namespace ordalo
