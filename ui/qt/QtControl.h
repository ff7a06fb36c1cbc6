// SPDX-License-Identifier: MIT
// How a Qt widget shows one control of the form model: it takes its place, font and focus rules
// from the control, hands it the widget's mouse, keys, focus and activation, and paints it
// through a QtCanvas; the control asks for repaints, new places and visibility through the
// widget's ControlView side.
#pragma once

#include <QEvent>
#include <QWidget>
#include <memory>

#include "Control.h"

class QKeyEvent;
class QMouseEvent;

namespace ordalo {

MouseButton ModelButton(Qt::MouseButton button);
Point ModelPoint(const QMouseEvent& event);
KeyEvent ModelKey(const QKeyEvent& event);

// Events after which a control's lit state may have changed.
bool ChangesLitState(QEvent::Type type);
// Hands the control the widget's focus, the pointer over it and whether a window of the
// application is active.
void SyncInputs(const QWidget& widget, Control& control);
// Names, places and hides a widget and sets its font as the control has them.
void ApplyControl(QWidget& widget, const Control& control);
// Takes over a place that Qt gave the widget (a control of its own placed by code).
void TakeBounds(const QWidget& widget, Control& control);
// The focus policy for the control's rules.
Qt::FocusPolicy FocusPolicyOf(const Control& control);

// A control the model paints: the flat buttons, check box, radio buttons, progress bar, title
// bar and labels.
class QtFlatWidget : public QWidget, public ControlView {
  Q_OBJECT

 public:
  ~QtFlatWidget() override;

  void Invalidate() override;
  void BoundsChanged() override;
  void VisibleChanged() override;
  void ValueChanged() override;

  // The control it shows.
  const Control& Shown() const { return control_; }
  // Acts as a complete click does.
  void Click();

 signals:
  // The user clicked the control, or code did as a click does.
  void clicked();

 protected:
  // Shows `shared`, a control of a window's model, or else `own`, one of its own.
  QtFlatWidget(Control* shared, std::unique_ptr<Control> own, QWidget* parent);

  // The control, with any place Qt gave the widget taken over first.
  Control& ModelControl();
  const Control& ModelControl() const { return control_; }

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Passes an ignored mouse or key event on, as QWidget does, and tells of a click.
  void Deliver(EventResult result, QEvent* event);

  std::unique_ptr<Control> own_;
  Control& control_;
};

}  // namespace ordalo
