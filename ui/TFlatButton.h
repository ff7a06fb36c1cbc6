// SPDX-License-Identifier: MIT
// A flat push button: a thin frame, a face that lights up under the pointer or with the focus,
// an optional glyph left of the caption. It is no tab stop; a click gives it the focus, and
// while focused the space bar presses it (down while held, clicked on release). Enter and Esc
// are not its business, and "&" in the caption is shown as it stands.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "FlatPress.h"

namespace ordalo {

class TFlatButton : public QWidget {
  Q_OBJECT

 public:
  explicit TFlatButton(QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);

  // Every pixel of the lower-left pixel's colour is drawn transparent. A null image removes it.
  void SetGlyph(const QImage& glyph);
  void SetGlyph(const QString& fileName);
  const QPixmap& Glyph() const { return glyph_; }

  // A transparent button never fills its face: what lies beneath shows inside the frame.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

  // Shown pressed: the left button is held over it, or the space bar is down.
  bool Down() const { return press_.Down(); }
  // Under the pointer while a window of the application is active.
  bool Hot() const;

  // Acts as a complete click does.
  void Click() { emit clicked(); }

  QSize sizeHint() const override;

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QColor FaceColor() const;

  QString caption_;
  QPixmap glyph_;
  QColor color_;         // face at rest
  QColor colorFocused_;  // under the pointer or with the focus
  QColor colorDown_;     // while pressed
  QColor colorBorder_;
  bool transparent_ = false;
  FlatPress press_;
};

}  // namespace ordalo
