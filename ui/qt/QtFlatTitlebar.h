// SPDX-License-Identifier: MIT
// The title bar of a borderless window on Qt, over the model's FlatTitlebar.
#pragma once

#include <QPoint>
#include <QString>

#include "FlatTitlebar.h"
#include "QtCanvas.h"
#include "QtControl.h"

namespace ordalo {

class QtFlatTitlebar : public QtFlatWidget {
  Q_OBJECT

 public:
  QtFlatTitlebar(FlatTitlebar& model, QWidget* parent) : QtFlatWidget(&model, nullptr, parent) {}

  FlatTitlebar& Model() { return static_cast<FlatTitlebar&>(ModelControl()); }
  const FlatTitlebar& Model() const { return static_cast<const FlatTitlebar&>(ModelControl()); }

  QString Caption() const { return QString::fromStdString(Model().Caption()); }
  bool Active() const { return Model().Active(); }
  bool Dragging() const { return Model().Dragging(); }
  // Where the caption's text box starts.
  QPoint CaptionOrigin() const {
    const Point origin = Model().CaptionOrigin(QtTextMeasure::Instance());
    return {origin.x, origin.y};
  }
  void SetUseSystemMove(bool use) { Model().SetUseSystemMove(use); }
};

}  // namespace ordalo
