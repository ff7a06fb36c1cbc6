// SPDX-License-Identifier: MIT
#include "FlatTitlebar.h"

#include "Form.h"

namespace ordalo {

void FlatTitlebar::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Invalidate();
}

void FlatTitlebar::WindowActivated(bool active) {
  if (active == active_) return;
  active_ = active;
  Invalidate();
}

Point FlatTitlebar::CaptionOrigin(const TextMeasure& measure) const {
  return {Bounds().width / 2 - measure.TextWidth(caption_, TextFont()) / 2,
          Bounds().height / 2 - measure.TextHeight(TextFont()) / 2};
}

// Every press stores where it happened; only the left button starts a drag.
EventResult FlatTitlebar::MouseDown(MouseButton button, Point at) {
  pressPoint_ = at;
  if (button != MouseButton::Left || dragging_) return EventResult::Handled;
  FormHost* host = Host();
  if (useSystemMove_ && host && host->StartSystemMove()) return EventResult::Handled;
  dragging_ = true;
  return EventResult::Handled;
}

// The pointer keeps its place on the bar: the window moves by how far it went from the press.
EventResult FlatTitlebar::MouseMove(Point at) {
  if (!dragging_) return EventResult::Ignored;
  if (FormHost* host = Host()) host->MoveWindow(host->WindowPosition() + at - pressPoint_);
  return EventResult::Handled;
}

// A right click, on its release as Windows does it, opens the window's menu where it has one.
EventResult FlatTitlebar::MouseUp(MouseButton button, Point at) {
  dragging_ = false;
  if (button == MouseButton::Right && OnRightClick) {
    OnRightClick(at);
    return EventResult::Clicked;
  }
  return EventResult::Handled;
}

void FlatTitlebar::Paint(Canvas& canvas) const {
  canvas.FillRect(Area(), kColor);
  canvas.Text(CaptionOrigin(canvas), caption_, TextFont(), TextColor());
}

}  // namespace ordalo
