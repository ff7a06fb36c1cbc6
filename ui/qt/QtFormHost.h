// SPDX-License-Identifier: MIT
// What every Qt window does alike for its form model: closing, moving and the system move as a
// FormHost, and moving the focus between the widgets that show its controls, along the form's
// tab order or where the form puts it.
#pragma once

#include <QWidget>
#include <QWindow>
#include <utility>
#include <vector>

#include "Form.h"

namespace ordalo {

// The widgets of one window, each with the control it shows.
class FormWidgets {
 public:
  // Returns the widget, for building the window in one line a control.
  template <class Widget>
  Widget* Add(const Control& control, Widget* widget) {
    widgets_.emplace_back(&control, widget);
    return widget;
  }
  QWidget* WidgetOf(const Control* control) const;
  const Control* ControlOf(const QWidget* widget) const;
  // Tab or Shift+Tab: gives the next tab stop after the focused widget (or the one before it)
  // the focus, as a window's focusNextPrevChild does. False where the form has no tab stop.
  bool FocusNextTabStop(Form& form, bool next) const;

 private:
  std::vector<std::pair<const Control*, QWidget*>> widgets_;
};

template <class Host>
class QtFormHost : public Host {
 public:
  explicit QtFormHost(QWidget& window) : window_(window) {}

  void CloseWindow() override { window_.close(); }
  Point WindowPosition() const override { return {window_.x(), window_.y()}; }
  void MoveWindow(Point topLeft) override { window_.move(topLeft.x, topLeft.y); }
  bool StartSystemMove() override {
    QWindow* handle = window_.windowHandle();
    return handle && handle->startSystemMove();
  }
  // The widget of the control takes Qt's focus; with no control, the window itself.
  void FocusMoved(Control* control) override {
    QWidget* target = control ? widgets_.WidgetOf(control) : &window_;
    if (target && !target->hasFocus()) target->setFocus(Qt::OtherFocusReason);
  }

 protected:
  FormWidgets widgets_;

 private:
  QWidget& window_;
};

}  // namespace ordalo
