// SPDX-License-Identifier: MIT
// How the flat buttons and the check box are pressed: the left mouse button counts as a click
// only when it is released over the control, and while the control has the focus the space bar
// presses it (down while held, a click on release). The control hands its events in and
// repaints or acts on what comes back.
#pragma once

#include <QRect>

class QKeyEvent;
class QMouseEvent;

namespace ordalo {

enum class PressResult {
  Ignored,  // not this logic's event: the control passes it on
  Changed,  // the pressed look may have changed
  Clicked,  // a click is complete
};

class FlatPress {
 public:
  PressResult MousePress(const QMouseEvent& event);
  PressResult MouseMove(const QMouseEvent& event, const QRect& area);
  PressResult MouseRelease(const QMouseEvent& event, const QRect& area);
  PressResult KeyPress(const QKeyEvent& event);
  PressResult KeyRelease(const QKeyEvent& event);
  // A key release that goes to another control must not leave this one pressed.
  void FocusOut() { spaceDown_ = false; }

  // Shown pressed: the left button is held over the control, or the space bar is down.
  bool Down() const { return (mouseDown_ && pointerInside_) || spaceDown_; }

 private:
  bool mouseDown_ = false;
  bool pointerInside_ = false;
  bool spaceDown_ = false;
};

}  // namespace ordalo
