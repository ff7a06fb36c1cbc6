// SPDX-License-Identifier: MIT
// The flat progress bar on Qt, over the model's FlatProgressBar.
#pragma once

#include <QColor>

#include "FlatProgressBar.h"
#include "QtCanvas.h"
#include "QtControl.h"

namespace ordalo {

class QtFlatProgressBar : public QtFlatWidget {
  Q_OBJECT

 public:
  // A bar of its own, or the bar of a window's model.
  explicit QtFlatProgressBar(QWidget* parent = nullptr)
      : QtFlatWidget(nullptr, std::make_unique<FlatProgressBar>(), parent) {}
  QtFlatProgressBar(FlatProgressBar& model, QWidget* parent)
      : QtFlatWidget(&model, nullptr, parent) {}

  FlatProgressBar& Model() { return static_cast<FlatProgressBar&>(ModelControl()); }
  const FlatProgressBar& Model() const {
    return static_cast<const FlatProgressBar&>(ModelControl());
  }

  int Min() const { return Model().Min(); }
  void SetMin(int min) { Model().SetMin(min); }
  int Max() const { return Model().Max(); }
  void SetMax(int max) { Model().SetMax(max); }
  int Position() const { return Model().Position(); }
  void SetPosition(int position) { Model().SetPosition(position); }
  int FilledWidth() const { return Model().FilledWidth(); }
  // The face, and the filled part.
  QColor Color() const { return QtColor(FlatProgressBar::kColor); }
  QColor ColorElement() const { return QtColor(FlatProgressBar::kColorElement); }
};

}  // namespace ordalo
