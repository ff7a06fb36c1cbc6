// SPDX-License-Identifier: MIT
// What the flat check box and radio buttons share: a small box left of a one-line caption, lit
// with the focus or under the pointer, and a click that counts only when the left button is
// released over the control.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "FlatFace.h"
#include "FlatPress.h"

namespace ordalo {

class FlatToggle : public QWidget {
  Q_OBJECT

 public:
  explicit FlatToggle(QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  bool Checked() const { return checked_; }
  virtual void SetChecked(bool checked);

  const FlatColors& Colors() const { return colors_; }
  QColor ColorCheck() const { return colorCheck_; }

  QColor BoxColor() const { return FlatFaceColor(this, colors_); }
  // Where the box is drawn, in the control's coordinates.
  QRect BoxRect() const;

  QSize sizeHint() const override;

 signals:
  // The user clicked the control (left button released over it).
  void clicked();
  // Checked changed, by the user or by code.
  void changed(bool checked);

 protected:
  // Called for a completed click; the check box toggles, a radio button checks itself.
  virtual void Click() = 0;
  virtual void PaintBox(QPainter& painter, const QRect& box) const = 0;

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  // Completes a click: the control acts, then tells who listens.
  void Clicked();

  FlatPress press_;

 private:
  QString caption_;
  bool checked_ = false;
  FlatColors colors_;
  QColor colorCheck_;
};

}  // namespace ordalo
