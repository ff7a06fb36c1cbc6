// SPDX-License-Identifier: MIT
#include "QtControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "FlatProgressBar.h"
#include "Form.h"
#include "QtAccessible.h"
#include "QtCanvas.h"

namespace ordalo {

// Carries input, state and geometry between a Qt widget and the model control it shows. Mouse and
// key handlers translate the Qt event, pass it to the control and give the control's answer to
// Deliver, which either lets the event travel on or emits clicked. Geometry runs both ways: the
// control's bounds are applied to the widget, and moves or resizes made through Qt are read back.
// Focus, pointer and activation are copied into the control before each paint and after the events
// that ChangesLitState names.
MouseButton ModelButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return MouseButton::Left;
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    default:
      return MouseButton::Other;
  }
}

// Widget coordinates, rounded to the nearest whole pixel: 10.6 becomes 11.
Point ModelPoint(const QMouseEvent& event) {
  const QPoint at = event.position().toPoint();
  return {at.x(), at.y()};
}

KeyEvent ModelKey(const QKeyEvent& event) {
  KeyEvent key;
  switch (event.key()) {
    case Qt::Key_Space:
      key.key = Key::Space;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      key.key = Key::Enter;
      break;
    case Qt::Key_Escape:
      key.key = Key::Escape;
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      key.key = Key::Tab;
      break;
    case Qt::Key_Left:
      key.key = Key::Left;
      break;
    case Qt::Key_Up:
      key.key = Key::Up;
      break;
    case Qt::Key_Right:
      key.key = Key::Right;
      break;
    case Qt::Key_Down:
      key.key = Key::Down;
      break;
    case Qt::Key_Menu:
      key.key = Key::ContextMenu;
      break;
    case Qt::Key_F10:
      key.key = Key::F10;
      break;
    case Qt::Key_Z:
      key.key = Key::Z;
      break;
    default:
      break;
  }
  // Ctrl and Alt count among the other modifiers below as well: Ctrl+Shift+Z sets control, shift
  // and otherModifiers, while Shift with an arrow key sets shift alone.
  key.control = event.modifiers().testFlag(Qt::ControlModifier);
  key.alt = event.modifiers().testFlag(Qt::AltModifier);
  // Shift+Tab arrives as Key_Backtab, which is mapped to Tab above, so shift has to be set here to
  // keep the direction.
  key.shift = event.modifiers().testFlag(Qt::ShiftModifier) || event.key() == Qt::Key_Backtab;
  // The arrow keys come with the keypad modifier; it is no modifier of the user's.
  key.otherModifiers =
      (event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier;
  key.autoRepeat = event.isAutoRepeat();
  return key;
}

// Window events count too, because SyncInputs asks for the application's active window, which can
// change without a focus or pointer event on this widget.
bool ChangesLitState(QEvent::Type type) {
  switch (type) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::ActivationChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Show:
      return true;
    default:
      return false;
  }
}

void SyncInputs(const QWidget& widget, Control& control) {
  control.SetFocused(widget.hasFocus());
  control.SetPointerOver(widget.underMouse());
  control.SetApplicationActive(QApplication::activeWindow() != nullptr);
}

Qt::FocusPolicy FocusPolicyOf(const Control& control) {
  if (control.TabStop()) return control.ClickFocus() ? Qt::StrongFocus : Qt::TabFocus;
  return control.ClickFocus() ? Qt::ClickFocus : Qt::NoFocus;
}

void ApplyControl(QWidget& widget, const Control& control) {
  widget.setObjectName(QString::fromStdString(control.Name()));
  widget.setFont(QtFont(control.TextFont()));
  widget.setGeometry(QtRect(control.Bounds()));
  // Only hiding needs a call: a child widget that was not hidden explicitly appears together with
  // its parent.
  if (!control.Visible()) widget.hide();
}

void TakeBounds(const QWidget& widget, Control& control) {
  control.SetBounds(ModelRect(widget.geometry()));
}

// One of the two pointers must be set; `shared` wins if both are. The control_ reference can bind
// to *own_ only because own_ is declared, and so initialised, before it.
QtFlatWidget::QtFlatWidget(Control* shared, std::unique_ptr<Control> own, QWidget* parent)
    : QWidget(parent), own_(std::move(own)), control_(shared ? *shared : *own_) {
  InstallFlatControlAccessibility();
  ApplyControl(*this, control_);
  setFocusPolicy(FocusPolicyOf(control_));
  control_.SetView(this);
}

QtFlatWidget::~QtFlatWidget() {
  // A shared control outlives this widget and must not call back into it.
  control_.SetView(nullptr);
}

// Qt holds back move and resize events while a widget is hidden, so the control's bounds can lag
// behind the geometry until they are read here.
Control& QtFlatWidget::ModelControl() {
  TakeBounds(*this, control_);
  return control_;
}

// A radio button's checked state decides whether it is a tab stop, so the focus policy follows
// every repaint.
void QtFlatWidget::Invalidate() {
  setFocusPolicy(FocusPolicyOf(control_));
  update();
}

// The move and resize events this causes write the same rectangle back to the control; setting an
// unchanged geometry sends no further event, so the exchange ends.
void QtFlatWidget::BoundsChanged() {
  setGeometry(QtRect(control_.Bounds()));
}

void QtFlatWidget::VisibleChanged() {
  setVisible(control_.Visible());
}

void QtFlatWidget::ValueChanged() {
  if (const auto* bar = dynamic_cast<const FlatProgressBar*>(&control_))
    AnnounceValue(*this, bar->Position());
}

void QtFlatWidget::Click() {
  control_.Click();
  emit clicked();
}

void QtFlatWidget::paintEvent(QPaintEvent*) {
  SyncInputs(*this, control_);
  QPainter painter(this);
  QtCanvas canvas(painter);
  control_.Paint(canvas);
}

// Results other than Ignored leave the event accepted, so it does not reach the parent widget.
void QtFlatWidget::Deliver(EventResult result, QEvent* event) {
  if (result == EventResult::Ignored) {
    event->ignore();
    return;
  }
  if (result == EventResult::Clicked) emit clicked();
}

void QtFlatWidget::mousePressEvent(QMouseEvent* event) {
  Deliver(control_.MouseDown(ModelButton(event->button()), ModelPoint(*event)), event);
}

void QtFlatWidget::mouseMoveEvent(QMouseEvent* event) {
  Deliver(control_.MouseMove(ModelPoint(*event)), event);
}

void QtFlatWidget::mouseReleaseEvent(QMouseEvent* event) {
  Deliver(control_.MouseUp(ModelButton(event->button()), ModelPoint(*event)), event);
}

// Qt sends this in place of the second press of a double click; the release that follows arrives
// as usual.
void QtFlatWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  Deliver(control_.MouseDoubleClick(ModelButton(event->button()), ModelPoint(*event)), event);
}

// The window learns of the key first: it shows the focus once the keyboard is used.
void QtFlatWidget::keyPressEvent(QKeyEvent* event) {
  const KeyEvent key = ModelKey(*event);
  // A control without a form has no owner to tell.
  if (Form* form = control_.Owner()) form->KeyPressed(key);
  Deliver(control_.KeyDown(key), event);
}

void QtFlatWidget::keyReleaseEvent(QKeyEvent* event) {
  Deliver(control_.KeyUp(ModelKey(*event)), event);
}

void QtFlatWidget::moveEvent(QMoveEvent* event) {
  TakeBounds(*this, control_);
  QWidget::moveEvent(event);
}

void QtFlatWidget::resizeEvent(QResizeEvent* event) {
  TakeBounds(*this, control_);
  QWidget::resizeEvent(event);
}

bool QtFlatWidget::event(QEvent* event) {
  // The base class dispatches to the handlers above, so the control sees the event itself before
  // its activation and inputs are updated.
  const bool result = QWidget::event(event);
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
    control_.WindowActivated(event->type() == QEvent::WindowActivate);
  if (ChangesLitState(event->type())) SyncInputs(*this, control_);
  return result;
}

}  // namespace ordalo
