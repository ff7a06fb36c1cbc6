// SPDX-License-Identifier: MIT
// What both Win32 windows do alike for their form model: the model and the native window that
// shows it, and the FormHost over that window.
#pragma once

#include <windows.h>

#include "Form.h"
#include "FormWindow.h"
#include "GdiCanvas.h"

namespace ordalo {

// The native window behind a form's host, for the dialogs it owns.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual HWND Window() const = 0;
};

template <class Host, class Model>
class Win32Form : public Host, public NativeWindow {
 public:
  Model& Form() { return model_; }
  HWND Window() const override { return window_.Handle(); }

  // The system's close request: the window's close handler decides.
  void CloseWindow() override {
    if (window_.Handle()) ::SendMessageW(window_.Handle(), WM_CLOSE, 0, 0);
  }
  Point WindowPosition() const override { return window_.Position(); }
  void MoveWindow(Point topLeft) override { window_.MoveTo(topLeft); }
  // Windows lets a window without a caption move itself: the title bar does.
  bool StartSystemMove() override { return false; }
  void FocusMoved(Control* control) override { window_.FocusMoved(control); }

 protected:
  // The model gets this host, the arguments given, and GDI's text measure.
  template <class... Args>
  explicit Win32Form(Args&... modelArguments)
      : model_(*this, modelArguments..., GdiTextMeasure::Instance()) {}

  Model model_;
  // Declared after the model so that it goes first: the controls outlive the views it keeps.
  FormWindow window_;
};

}  // namespace ordalo
