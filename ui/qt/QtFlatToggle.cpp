// SPDX-License-Identifier: MIT
#include "QtFlatToggle.h"

#include "QtAccessible.h"
#include "QtCanvas.h"

namespace ordalo {

// Gives a toggle's box in Qt's terms and announces a check change to accessibility before emitting
// changed().
QRect QtFlatToggle::BoxRect() const {
  return QtRect(Model().BoxRect());
}

void QtFlatToggle::CheckedChanged() {
  AnnounceChecked(*this);
  emit changed(Checked());
}

}  // namespace ordalo
