// SPDX-License-Identifier: MIT
// A flat one-line edit: a thin frame, the window's colour at rest, white while it has the focus
// or lies under the pointer of an active window. No length limit of its own.
#pragma once

#include <QLineEdit>

#include "FlatFace.h"

namespace ordalo {

class TFlatEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TFlatEdit(QWidget* parent = nullptr);

  // The colour the face has now.
  QColor FaceColor() const { return FlatFaceColor(this, colors_); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void UpdateFace();

  FlatColors colors_;
};

}  // namespace ordalo
