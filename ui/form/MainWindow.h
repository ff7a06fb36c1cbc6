// SPDX-License-Identifier: MIT
// The main window as both hosts show it: a borderless window with its own title bar, the
// directory field with a browse button, the three ways of naming folders, the capitalise
// option, Start and Info, a help text and the progress bar of the run, and the handlers that
// run a sort from them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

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

  FlatTitlebar titleBar{"titleBar"};
  FlatButton closeButton{"closeButton"};  // the cross on the title bar
  Label folderLabel{"folderLabel"};       // "Verzeichnis:"
  FlatEdit folderEdit{"folderEdit"};      // the directory to sort
  FlatButton browseButton{"browseButton"};
  // The three ways of naming folders, one group.
  FlatRadioButton fileNameModeButton{"fileNameModeButton"};
  FlatRadioButton artistModeButton{"artistModeButton"};
  FlatRadioButton albumModeButton{"albumModeButton"};
  FlatCheckBox capitaliseCheckBox{"capitaliseCheckBox"};
  // The second line of the check box's caption, a label of its own.
  Label capitaliseSecondLine{"capitaliseSecondLine"};
  FlatButton startButton{"startButton"};
  FlatButton infoButton{"infoButton"};
  FlatMemo helpText{"helpText"};
  FlatProgressBar progressBar{"progressBar"};
  // The tag reader of the tag modes; lives as long as the window. A test may put in one whose
  // reads fail.
  std::unique_ptr<TMP3Tag> tagReader;

  static constexpr Color kColor = kFormColor;

  // True while OnStartClicked is working through a run.
  bool Running() const { return running_; }

  // Sets the application title; the host calls it once the window is made.
  void OnCreated();
  // The window's grey and a one-pixel black frame along its edge (the title bar covers the top
  // line).
  void PaintBackground(Canvas& canvas) const override;
  // A close request (the cross, or the system's): false refuses it. During a run the run ends
  // after the file in hand and then closes the window again.
  bool OnCloseRequest();

  // The folder picker fills the field, or empties it when cancelled.
  void OnBrowseClicked();
  // The sort run over the field's directory in the checked mode.
  void OnStartClicked();
  // Shows the Info window modally.
  void OnInfoClicked();
  // Closes the window, which ends the application.
  void OnCloseClicked();
  // A click on the second line of the check box's caption toggles it, without moving the focus.
  void OnCapitaliseSecondLineClicked();
  // Files or folders dropped on the window from a file manager, by their full paths: a folder
  // fills the field, and so does the folder in which every dropped file lies (a file names the
  // folder it lies in); nothing starts by itself. Anything else (several folders, folders with
  // files, files of several folders, nothing that is there) leaves the field as it was: false.
  bool OnDropped(const std::vector<std::string>& paths);
  // The folder such a drop fills the field with, for a host that shows before the drop whether
  // it is taken.
  static std::optional<std::string> DroppedFolder(const std::vector<std::string>& paths);

 private:
  class RunFrontEnd;

  MainWindowHost& host_;
  Dialogs& dialogs_;
  bool running_ = false;
  bool closeRequested_ = false;  // a close request came during a run
};

}  // namespace ordalo
