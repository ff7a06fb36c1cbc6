// SPDX-License-Identifier: MIT
#include "FlatFace.h"

#include <QApplication>
#include <QWidget>

namespace ordalo {

// Reads the lit state from the widget on each call and stores nothing, so the second function
// tells a control which events call for a repaint.
bool FlatFaceLit(const QWidget* widget) {
  return widget->hasFocus() || (widget->underMouse() && QApplication::activeWindow() != nullptr);
}

bool ChangesFlatFace(QEvent::Type type) {
  switch (type) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Leave:
    // Window activation matters because the pointer alone lights nothing without an active window.
    case QEvent::ActivationChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Show:
      return true;
    default:
      return false;
  }
}

}  // namespace ordalo
