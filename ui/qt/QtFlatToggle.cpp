// SPDX-License-Identifier: MIT
#include "QtFlatToggle.h"

#include "QtCanvas.h"

namespace ordalo {

QRect QtFlatToggle::BoxRect() const {
  return QtRect(Model().BoxRect());
}

}  // namespace ordalo
