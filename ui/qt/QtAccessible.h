// SPDX-License-Identifier: MIT
// What a screen reader learns of the windows on Linux, through Qt's accessibility (AT-SPI): each
// control the model paints, as the model describes it (role, name, state, value, and its click
// as the action a reader can start); the native editors carry the model's names themselves.
#pragma once

#include <QAccessible>

#include "Control.h"

class QWidget;

namespace ordalo {

QAccessible::Role QtRole(AccessibleRole role);

// Lets Qt describe every QtFlatWidget through its control. The first widget installs it; later
// calls do nothing.
void InstallFlatControlAccessibility();

// Tells a screen reader that the control a widget shows was checked or unchecked, or that its
// value changed; nothing while no reader listens.
void AnnounceChecked(QWidget& widget);
void AnnounceValue(QWidget& widget, int value);

}  // namespace ordalo
