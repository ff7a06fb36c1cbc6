// SPDX-License-Identifier: MIT
#include "Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ordalo {

void CentreOnScreen(QWidget& window, const QScreen* screen) {
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // move() places the frame; a message box knows its frame's size only once it is shown.
  QRect frame(QPoint(), window.frameGeometry().size());
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

}  // namespace ordalo
