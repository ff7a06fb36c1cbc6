// SPDX-License-Identifier: MIT
#include "FlatPress.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace ordalo {

// Turns mouse and key events into a pressed look and finished clicks, using flags kept between
// calls. A left press arms the mouse, and moves or releases without one are ignored; the space bar
// has its own flag.
PressResult FlatPress::MousePress(const QMouseEvent& event) {
  if (event.button() != Qt::LeftButton) return PressResult::Ignored;
  mouseDown_ = true;
  pointerInside_ = true;
  return PressResult::Changed;
}

PressResult FlatPress::MouseMove(const QMouseEvent& event, const QRect& area) {
  if (!mouseDown_) return PressResult::Ignored;
  const bool inside = area.contains(event.position().toPoint());
  if (inside == pointerInside_) return PressResult::Ignored;
  pointerInside_ = inside;
  return PressResult::Changed;
}

PressResult FlatPress::MouseRelease(const QMouseEvent& event, const QRect& area) {
  if (event.button() != Qt::LeftButton || !mouseDown_) return PressResult::Ignored;
  mouseDown_ = false;
  // Decided by the release position, not pointerInside_, so a control that never forwards moves
  // still gets the right answer.
  return area.contains(event.position().toPoint()) ? PressResult::Clicked : PressResult::Changed;
}

PressResult FlatPress::KeyPress(const QKeyEvent& event) {
  if (event.key() != Qt::Key_Space || event.modifiers() != Qt::NoModifier)
    return PressResult::Ignored;
  // Repeats are claimed but arm nothing, so holding the key gives one click.
  if (!event.isAutoRepeat()) spaceDown_ = true;
  return PressResult::Changed;
}

PressResult FlatPress::KeyRelease(const QKeyEvent& event) {
  if (event.key() != Qt::Key_Space || event.isAutoRepeat()) return PressResult::Ignored;
  // FocusOut may have cleared the flag meanwhile; then no click follows.
  if (!spaceDown_) return PressResult::Changed;
  spaceDown_ = false;
  return PressResult::Clicked;
}

}  // namespace ordalo
