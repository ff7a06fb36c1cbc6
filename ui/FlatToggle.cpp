// SPDX-License-Identifier: MIT
#include "FlatToggle.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "FlatGraphics.h"

namespace ordalo {

namespace {
// Lays out and paints a box with a caption and handles its mouse clicks, while subclasses supply
// the box's look through PaintBox and the effect of a click through Click. A release that press_
// reports as a click goes to Clicked(), which runs the subclass's action before the signal.
constexpr int kBoxSize = 11;
constexpr int kBoxLeft = 1;
constexpr int kTextLeft = kBoxLeft + kBoxSize + 4;
}  // namespace

FlatToggle::FlatToggle(QWidget* parent) : QWidget(parent), colorCheck_(Qt::black) {
  setFont(FormFont());
}

void FlatToggle::SetCaption(const QString& caption) {
  caption_ = caption;
  updateGeometry();
  update();
}

void FlatToggle::SetChecked(bool checked) {
  // Setting the same value emits nothing, which also ends loops between listeners that set each
  // other.
  if (checked == checked_) return;
  checked_ = checked;
  update();
  emit changed(checked_);
}

QRect FlatToggle::BoxRect() const {
  return {kBoxLeft, (height() - kBoxSize) / 2, kBoxSize, kBoxSize};
}

QSize FlatToggle::sizeHint() const {
  const QFontMetrics metrics(font());
  return {kTextLeft + metrics.horizontalAdvance(caption_) + 2,
          std::max(kBoxSize, metrics.height()) + 4};
}

void FlatToggle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintBox(painter, BoxRect());

  const QFontMetrics metrics(font());
  // At the sizeHint width the caption fits whole; in a narrower control it is cut at the right.
  const int textWidth = std::min(metrics.horizontalAdvance(caption_), width() - kTextLeft - 1);
  const QRect textBox(kTextLeft, (height() - metrics.height()) / 2, textWidth, metrics.height());
  painter.setPen(isEnabled() ? palette().color(QPalette::WindowText)
                             : palette().color(QPalette::Disabled, QPalette::WindowText));
  painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
  if (hasFocus()) {
    // A dotted rectangle round the caption, one pixel on, one off.
    QPen dotted(palette().color(QPalette::WindowText), 0);
    dotted.setDashPattern({1, 1});
    painter.setPen(dotted);
    // drawRect covers one pixel more than the given width and height, hence the -1. At the
    // sizeHint width the right side falls exactly on the control's last column.
    painter.drawRect(textBox.adjusted(-2, 0, 1, -1));
  }
}

void FlatToggle::mousePressEvent(QMouseEvent* event) {
  press_.MousePress(*event);
  QWidget::mousePressEvent(event);
}

void FlatToggle::mouseReleaseEvent(QMouseEvent* event) {
  // The whole control counts, caption included, not just the box.
  const PressResult result = press_.MouseRelease(*event, rect());
  if (result == PressResult::Ignored) return QWidget::mouseReleaseEvent(event);
  if (result == PressResult::Clicked) Clicked();
}

void FlatToggle::Clicked() {
  Click();
  emit clicked();
}

bool FlatToggle::event(QEvent* event) {
  const bool result = QWidget::event(event);
  if (ChangesFlatFace(event->type())) update();
  return result;
}

}  // namespace ordalo
