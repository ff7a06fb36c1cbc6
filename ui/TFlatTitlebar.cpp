// SPDX-License-Identifier: MIT
#include "TFlatTitlebar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "FlatGraphics.h"

namespace ordalo {

// Paints a centred caption and moves the window when dragged. A left press first offers the move
// to the platform; if that is declined, dragging_ is set and mouse moves shift the window until a
// release. Activation events choose the text colour.
TFlatTitlebar::TFlatTitlebar(QWidget* parent)
    : QWidget(parent), inactiveText_(ColorFromRef(kInactiveText)) {
  setFont(FormFont());
}

void TFlatTitlebar::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

QPoint TFlatTitlebar::CaptionOrigin() const {
  // With a width of 300 and a caption 101 wide, x is 150 - 50 = 100, where halving the difference
  // would give 99.
  const QFontMetrics metrics(font());
  // Each half is taken on its own, as integer division.
  return {width() / 2 - metrics.horizontalAdvance(caption_) / 2,
          height() / 2 - metrics.height() / 2};
}

void TFlatTitlebar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), color_);
  painter.setPen(active_ ? activeText_ : inactiveText_);
  const QPoint origin = CaptionOrigin();
  // drawText takes the baseline, so the ascent is added to the top of the text box.
  painter.drawText(origin.x(), origin.y() + QFontMetrics(font()).ascent(), caption_);
}

void TFlatTitlebar::mousePressEvent(QMouseEvent* event) {
  pressPoint_ = event->position().toPoint();
  if (event->button() != Qt::LeftButton || dragging_) return;
  QWindow* handle = window()->windowHandle();
  // When the platform takes over, dragging_ stays false and mouseMoveEvent leaves the window
  // alone.
  if (useSystemMove_ && handle && handle->startSystemMove()) return;
  dragging_ = true;
}

void TFlatTitlebar::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const QPoint at = event->position().toPoint();
  QWidget* form = window();
  // Positions are relative to the bar, which moves with the window, so pressPoint_ stays fixed:
  // pressed at x 10 and now at 14, the window moves 4 right and the pointer is over 10 again.
  form->move(form->x() + at.x() - pressPoint_.x(), form->y() + at.y() - pressPoint_.y());
}

void TFlatTitlebar::mouseReleaseEvent(QMouseEvent*) {
  dragging_ = false;
}

bool TFlatTitlebar::event(QEvent* event) {
  // A window passes its activation and deactivation on to its children as these events.
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
    const bool active = event->type() == QEvent::WindowActivate;
    if (active != active_) {
      active_ = active;
      update();
    }
  }
  return QWidget::event(event);
}

}  // namespace ordalo
