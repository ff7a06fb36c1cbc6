// SPDX-License-Identifier: MIT
#include "TFlatButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "FlatGraphics.h"

namespace ordalo {

namespace {
// Draws a push button with an optional glyph and caption and reports clicks from the mouse or the
// space bar. The input handlers pass their events to press_, and its result decides whether the
// event is passed on, the button repainted or clicked() emitted. Painting reads the pressed,
// pointer and focus state afresh, so whatever changes one of these has to call update().
constexpr int kGlyphSpacing = 4;  // between glyph and caption
}

TFlatButton::TFlatButton(QWidget* parent)
    : QWidget(parent),
      color_(ColorFromRef(kFormColor)),
      colorFocused_(Qt::white),
      colorDown_(ColorFromRef(kFormColor).darker(115)),
      colorBorder_(ColorFromRef(kBorderColor)) {
  // A click gives the button focus but Tab does not, so the space bar works only after a click or
  // when code sets the focus.
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_Hover, false);
  setFont(FormFont());
}

void TFlatButton::SetCaption(const QString& caption) {
  caption_ = caption;
  updateGeometry();
  update();
}

void TFlatButton::SetGlyph(const QImage& glyph) {
  // A null image gives a null pixmap, which removes the glyph and leaves the caption alone.
  glyph_ = TransparentGlyph(glyph);
  updateGeometry();
  update();
}

void TFlatButton::SetGlyph(const QString& fileName) {
  SetGlyph(QImage(fileName));
}

void TFlatButton::SetTransparent(bool transparent) {
  transparent_ = transparent;
  update();
}

bool TFlatButton::Hot() const {
  return underMouse() && QApplication::activeWindow() != nullptr;
}

QColor TFlatButton::FaceColor() const {
  // Tested first because a button pressed with the mouse is normally also hot and focused, and
  // would otherwise never look pressed.
  if (Down()) return colorDown_;
  if (Hot() || hasFocus()) return colorFocused_;
  return color_;
}

QSize TFlatButton::sizeHint() const {
  const QFontMetrics metrics(font());
  int width = glyph_.isNull() ? 0 : glyph_.width();
  if (!caption_.isEmpty())
    width += (width ? kGlyphSpacing : 0) + metrics.horizontalAdvance(caption_);
  const int height = std::max(glyph_.isNull() ? 0 : glyph_.height(), metrics.height());
  // A 16 pixel glyph and a 40 pixel caption need 16 + 4 + 40 = 60, so the hint is 72 wide.
  // paintEvent adds up the content the same way; keep the two in step.
  return {width + 12, height + 10};
}

void TFlatButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!transparent_) painter.fillRect(rect(), FaceColor());
  painter.setPen(colorBorder_);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));

  const QFontMetrics metrics(font());
  const int textWidth = caption_.isEmpty() ? 0 : metrics.horizontalAdvance(caption_);
  const int glyphWidth = glyph_.isNull() ? 0 : glyph_.width();
  const int contentWidth = glyphWidth + (glyphWidth && textWidth ? kGlyphSpacing : 0) + textWidth;
  const int shift = Down() ? 1 : 0;
  // In that 72 pixel button the glyph starts at 6 and the caption at 6 + 16 + 4 = 26; while
  // pressed, both move one pixel right and down.
  int x = (width() - contentWidth) / 2 + shift;
  if (!glyph_.isNull()) {
    if (!isEnabled()) painter.setOpacity(0.4);
    painter.drawPixmap(x, (height() - glyph_.height()) / 2 + shift, glyph_);
    // Full opacity returns before the caption, which shows the disabled state by its colour
    // instead.
    painter.setOpacity(1.0);
    x += glyphWidth + kGlyphSpacing;
  }
  if (textWidth) {
    painter.setPen(isEnabled() ? QColor(Qt::black)
                               : palette().color(QPalette::Disabled, QPalette::Text));
    const QRect textBox(x, shift, textWidth, height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
  }
}

void TFlatButton::mousePressEvent(QMouseEvent* event) {
  if (press_.MousePress(*event) == PressResult::Ignored) return QWidget::mousePressEvent(event);
  update();
}

void TFlatButton::mouseMoveEvent(QMouseEvent* event) {
  // Repaints only when the pointer crosses the button's edge during a press, not on every move.
  if (press_.MouseMove(*event, rect()) != PressResult::Ignored) update();
}

void TFlatButton::mouseReleaseEvent(QMouseEvent* event) {
  const PressResult result = press_.MouseRelease(*event, rect());
  if (result == PressResult::Ignored) return QWidget::mouseReleaseEvent(event);
  update();
  // press_ has already ended the mouse press, so a slot sees the finished state.
  if (result == PressResult::Clicked) emit clicked();
}

void TFlatButton::keyPressEvent(QKeyEvent* event) {
  // Ignoring the event lets Qt offer other keys to the parent widget.
  if (press_.KeyPress(*event) == PressResult::Ignored) return event->ignore();
  update();
}

void TFlatButton::keyReleaseEvent(QKeyEvent* event) {
  const PressResult result = press_.KeyRelease(*event);
  if (result == PressResult::Ignored) return event->ignore();
  update();
  if (result == PressResult::Clicked) emit clicked();
}

void TFlatButton::enterEvent(QEnterEvent* event) {
  update();
  QWidget::enterEvent(event);
}

void TFlatButton::leaveEvent(QEvent* event) {
  update();
  QWidget::leaveEvent(event);
}

void TFlatButton::focusOutEvent(QFocusEvent* event) {
  press_.FocusOut();
  update();
  QWidget::focusOutEvent(event);
}

void TFlatButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
  QWidget::changeEvent(event);
}

bool TFlatButton::event(QEvent* event) {
  // Under the pointer counts only while a window is active.
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
    update();
  // The base call dispatches to the handlers above, so it must run for every event.
  return QWidget::event(event);
}

}  // namespace ordalo
