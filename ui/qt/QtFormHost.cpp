// SPDX-License-Identifier: MIT
#include "QtFormHost.h"

#include <QApplication>

namespace ordalo {

// Maps controls to widgets and back by linear search, giving null for one not listed, and moves
// the focus along the form's tab order.
QWidget* FormWidgets::WidgetOf(const Control* control) const {
  for (const auto& [shown, widget] : widgets_)
    if (shown == control) return widget;
  return nullptr;
}

const Control* FormWidgets::ControlOf(const QWidget* widget) const {
  for (const auto& [control, shower] : widgets_)
    if (shower == widget) return control;
  return nullptr;
}

bool FormWidgets::FocusNextTabStop(Form& form, bool next) const {
  // A made-up Tab press tells the form that the keyboard is in use, as a real one would.
  KeyEvent tab;
  tab.key = Key::Tab;
  tab.shift = !next;
  form.KeyPressed(tab);
  QWidget* target = WidgetOf(form.NextTabStop(ControlOf(QApplication::focusWidget()), next));
  if (!target) return false;
  target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

}  // namespace ordalo
