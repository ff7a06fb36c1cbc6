// SPDX-License-Identifier: MIT
#pragma once

class QScreen;
class QWidget;

namespace ordalo {

// Places a top-level window, frame included, in the middle of the screen's usable area; without
// a screen, in the middle of the primary one.
void CentreOnScreen(QWidget& window, const QScreen* screen);

}  // namespace ordalo
