// SPDX-License-Identifier: MIT
#include "QtAccessible.h"

#include <QAccessibleWidget>
#include <QMetaObject>

#include "FlatButton.h"
#include "FlatProgressBar.h"
#include "FlatToggle.h"
#include "QtControl.h"

namespace ordalo {

namespace {

// A painted control as Qt's accessibility sees it: QAccessibleWidget gives the place, the
// parent and children, and the focus and visibility states; the model gives the rest.
class FlatControlAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  // The role is read once, here, and kept by QAccessibleWidget; names, values and states are read
  // from the model at each query.
  explicit FlatControlAccessible(QtFlatWidget* widget)
      : QAccessibleWidget(widget, QtRole(widget->Shown().Role())) {}

  QString text(QAccessible::Text kind) const override {
    switch (kind) {
      case QAccessible::Name:
        return QString::fromStdString(Shown().AccessibleName());
      case QAccessible::Value:
        return QString::fromStdString(Shown().AccessibleValue());
      default:
        return QAccessibleWidget::text(kind);
    }
  }

  // Adds to the widget's own states. A toggle is marked checkable even when unchecked, so that a
  // reader can tell "not checked" from "cannot be checked".
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (const auto* toggle = dynamic_cast<const FlatToggle*>(&Shown())) {
      state.checkable = true;
      state.checked = toggle->Checked();
    }
    if (const auto* button = dynamic_cast<const FlatButton*>(&Shown()))
      state.pressed = button->Down();
    if (Shown().Role() == AccessibleRole::Link) state.linked = true;
    return state;
  }

  // Every object of this class inherits the value interface, but only a progress bar offers it.
  // The cast matters: the caller turns the void pointer straight back into a
  // QAccessibleValueInterface, which sits at a different address than the start of the object.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface && Bar())
      return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // Focusing, and what a click does.
  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    // The click goes first, before the actions Qt offers for the widget.
    if (const QString click = ClickAction(); !click.isEmpty()) names.prepend(click);
    return names;
  }
  // The click comes after the reader's call has returned: Start runs a whole sort.
  void doAction(const QString& name) override {
    // ClickAction is empty for a control without a click, so an empty name must not count as a
    // match.
    if (name.isEmpty() || name != ClickAction()) {
      QAccessibleWidget::doAction(name);
      return;
    }
    auto* widget = static_cast<QtFlatWidget*>(this->widget());
    // With the widget as context, Qt drops the queued click if the widget is destroyed before it
    // runs.
    QMetaObject::invokeMethod(
        widget, [widget] { widget->Click(); }, Qt::QueuedConnection);
  }
  // Space is reported only for a control that Tab can reach.
  QStringList keyBindingsForAction(const QString& name) const override {
    if (!name.isEmpty() && name == ClickAction() && Shown().TabStop())
      return {QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(name);
  }

  // The progress bar's position in its range.
  QVariant currentValue() const override { return Bar() ? Bar()->Position() : 0; }
  // A reader can follow the position but not move it.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return Bar() ? Bar()->Max() : 0; }
  QVariant minimumValue() const override { return Bar() ? Bar()->Min() : 0; }
  QVariant minimumStepSize() const override { return 1; }

 private:
  // The cast relies on FlatControlFactory, which creates these objects for a QtFlatWidget only.
  const Control& Shown() const { return static_cast<const QtFlatWidget*>(object())->Shown(); }
  // Null for every control but a progress bar; the value methods then answer 0.
  const FlatProgressBar* Bar() const { return dynamic_cast<const FlatProgressBar*>(&Shown()); }
  // The empty result means "nothing to click", and the three action methods above depend on it.
  QString ClickAction() const {
    switch (Shown().Role()) {
      case AccessibleRole::PushButton:
      case AccessibleRole::Link:
        return pressAction();
      case AccessibleRole::CheckBox:
      case AccessibleRole::RadioButton:
        return toggleAction();
      default:
        return {};
    }
  }
};

// Null for any other object leaves it to Qt's remaining factories.
QAccessibleInterface* FlatControlFactory(const QString&, QObject* object) {
  if (auto* widget = qobject_cast<QtFlatWidget*>(object)) return new FlatControlAccessible(widget);
  return nullptr;
}

}  // namespace

QAccessible::Role QtRole(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::PushButton:
      return QAccessible::Button;
    case AccessibleRole::CheckBox:
      return QAccessible::CheckBox;
    case AccessibleRole::RadioButton:
      return QAccessible::RadioButton;
    case AccessibleRole::Text:
      return QAccessible::EditableText;
    case AccessibleRole::StaticText:
      return QAccessible::StaticText;
    case AccessibleRole::Link:
      return QAccessible::Link;
    case AccessibleRole::Picture:
      return QAccessible::Graphic;
    case AccessibleRole::ProgressBar:
      return QAccessible::ProgressBar;
    case AccessibleRole::TitleBar:
      return QAccessible::TitleBar;
  }
  // Reached only by a value outside the cases above; without a default, compilers can warn about a
  // role that is not mapped.
  return QAccessible::Client;
}

void InstallFlatControlAccessibility() {
  // The initialiser of a local static runs once, however many widgets call this.
  static const bool installed = [] {
    QAccessible::installFactory(&FlatControlFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

void AnnounceChecked(QWidget& widget) {
  if (!QAccessible::isActive()) return;
  QAccessible::State changed;
  // The flag says which state changed, not its new value, so it is true for unchecking too. A
  // reader fetches the value through state(), so the model must have changed before this call.
  changed.checked = true;
  QAccessibleStateChangeEvent event(&widget, changed);
  QAccessible::updateAccessibility(&event);
}

void AnnounceValue(QWidget& widget, int value) {
  if (!QAccessible::isActive()) return;
  // Unlike the checked event, this one carries the new value itself.
  QAccessibleValueChangeEvent event(&widget, value);
  QAccessible::updateAccessibility(&event);
}

}  // namespace ordalo
