// SPDX-License-Identifier: MIT
// A caption that sizes itself to its text and reports a left click released over it. It never
// takes the focus, and an "&" is shown as it stands.
#pragma once

#include <QLabel>

#include "FlatPress.h"

namespace ordalo {

class TLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLabel(QWidget* parent = nullptr);

  // Sets the caption; with AutoSize on, the label takes the size of the text at its place.
  void SetCaption(const QString& caption);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FitToText();

  bool autoSize_ = true;
  FlatPress press_;
};

}  // namespace ordalo
