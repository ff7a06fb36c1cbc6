// SPDX-License-Identifier: MIT
// The title bar of a borderless window: a bar with a centred caption, drawn in the active
// colour while its window is active and in the inactive colour otherwise. Dragging it with the
// left button moves the window.
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace ordalo {

class TFlatTitlebar : public QWidget {
  Q_OBJECT

 public:
  explicit TFlatTitlebar(QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);

  // Follows the window's activation; inactive until the window is first activated.
  bool Active() const { return active_; }
  bool Dragging() const { return dragging_; }
  // Where the caption's text box starts.
  QPoint CaptionOrigin() const;

  // Platforms that move windows themselves (Wayland must) are asked first; where this
  // returns false the bar moves the window on its own.
  void SetUseSystemMove(bool use) { useSystemMove_ = use; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QString caption_;
  QColor color_ = Qt::black;
  QColor activeText_ = Qt::white;
  QColor inactiveText_;
  bool active_ = false;
  bool dragging_ = false;
  bool useSystemMove_ = true;
  QPoint pressPoint_;
};

}  // namespace ordalo
