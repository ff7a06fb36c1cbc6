// SPDX-License-Identifier: MIT
// The main window, TForm1, without its toolkit: a borderless window with its own title bar, the
// directory field with a browse button, the three ways of naming folders, the capitalise
// option, Start and Info, a help text and the progress bar of the run, and the handlers that
// run a sort from them.
#pragma once

#include <memory>
#include <string>

#include "Dialogs.h"
#include "FlatButton.h"
#include "FlatProgressBar.h"
#include "FlatText.h"
#include "FlatTitlebar.h"
#include "FlatToggle.h"
#include "Form.h"
#include "Label.h"

namespace ordalo {

class TMP3Tag;

// What the main window needs of its host besides a window's basics.
class MainWindowHost : public FormHost {
 public:
  // The name the desktop shows for the application.
  virtual void SetApplicationTitle(const std::string& title) = 0;
  // Shows the Info window modally; returns when it is closed.
  virtual void ShowInfoWindow() = 0;
  // Handles the window events queued so far, then returns: once per file of a run.
  virtual void ProcessPendingEvents() = 0;
};

class MainWindow : public Form {
 public:
  // The questions, messages and the folder picker go through `dialogs`; host and dialogs must
  // outlive the window.
  MainWindow(MainWindowHost& host, Dialogs& dialogs, const TextMeasure& measure);
  ~MainWindow() override;

  FlatTitlebar FlatTitlebar1{"FlatTitlebar1"};
  FlatButton FlatButton4{"FlatButton4"};  // on the title bar
  Label Label1{"Label1"};
  FlatEdit FlatEdit1{"FlatEdit1"};
  FlatButton FlatButton1{"FlatButton1"};
  FlatRadioButton FlatRadioButton1{"FlatRadioButton1"};
  FlatRadioButton FlatRadioButton2{"FlatRadioButton2"};
  FlatRadioButton FlatRadioButton3{"FlatRadioButton3"};
  FlatCheckBox FlatCheckBox1{"FlatCheckBox1"};
  Label Label2{"Label2"};
  FlatButton FlatButton2{"FlatButton2"};
  FlatButton FlatButton3{"FlatButton3"};
  FlatMemo FlatMemo1{"FlatMemo1"};
  FlatProgressBar FlatProgressBar1{"FlatProgressBar1"};
  // The tag reader of the tag modes; lives as long as the window. A test may put in one whose
  // reads fail.
  std::unique_ptr<TMP3Tag> MP3Tag1;

  static constexpr Color kColor = kFormColor;

  // True while FlatButton2Click is working through a run.
  bool Running() const { return running_; }

  // Sets the application title; the host calls it once the window is made.
  void FormCreate();
  // The window's grey and a one-pixel black frame along its edge (the title bar covers the top
  // line).
  void FormPaint(Canvas& canvas) const override;
  // A close request (the cross, or the system's): false refuses it. During a run the run ends
  // after the file in hand and then closes the window again.
  bool FormCloseQuery();

  void FlatButton1Click();  // browse
  void FlatButton2Click();  // Start: the sort run
  void FlatButton3Click();  // Info
  void FlatButton4Click();  // the cross
  // A click on the second line of the check box's caption toggles it, without moving the focus.
  void Label2Click();

 private:
  class RunFrontEnd;

  MainWindowHost& host_;
  Dialogs& dialogs_;
  bool running_ = false;
  bool closeRequested_ = false;  // a close request came during a run
};

}  // namespace ordalo
