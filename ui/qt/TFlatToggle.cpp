// SPDX-License-Identifier: MIT
#include "TFlatToggle.h"

#include "QtCanvas.h"

namespace ordalo {

QRect TFlatToggle::BoxRect() const {
  return QtRect(Model().BoxRect());
}

}  // namespace ordalo
