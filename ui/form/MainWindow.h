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

class TagReader;

// The entries of the window's menu.
enum class MenuCommand { DryRun, Undo, AllFormats, Minimise, Info, Close };

struct MenuEntry {
  MenuCommand command;
  std::string caption;   // "&" before the letter that chooses it
  std::string shortcut;  // the key beside it ("Strg+Z"), or empty
  bool checkable = false;
  bool checked = false;
};

// What the main window needs of its host besides a window's basics.
class MainWindowHost : public FormHost {
 public:
  // Shows the window's menu with its top-left corner at `at` (client coordinates), in the flat
  // look; returns the entry chosen, or nothing when it was closed without a choice.
  virtual std::optional<MenuCommand> ShowMenu(const std::vector<MenuEntry>& entries, Point at) = 0;
  // Minimises the window to the task bar.
  virtual void MinimiseWindow() = 0;
  // A run or an undo is at work, or no longer: the installer asks for it before it closes the
  // window.
  virtual void SetBusy(bool busy) { (void)busy; }
  // The name the desktop shows for the application.
  virtual void SetApplicationTitle(const std::string& title) = 0;
  // Shows the Info window modally; returns when it is closed.
  virtual void ShowInfoWindow() = 0;
  // Handles the window events queued so far, then returns: once per file of a run.
  virtual void ProcessPendingEvents() = 0;
};

// One control's place in the main window as it is designed: the control's name, the one it lies
// on (none: the window), and its bounds in that one's coordinates. A label takes the size of its
// text at its place.
struct LayoutEntry {
  const char* control;
  const char* parent;
  Rect bounds;
};

class MainWindow : public Form {
 public:
  // Every control of the window in the order they lie on each other, from the bottom: the
  // window is built from it, and the tests read it.
  static const std::vector<LayoutEntry>& Layout();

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
  std::unique_ptr<TagReader> tagReader;

  static constexpr Color kColor = kFormColor;

  // True while OnStartClicked (or the undo) is working through a run.
  bool Running() const { return running_; }

  // Sets the application title; the host calls it once the window is made.
  void OnCreated();
  // The window's grey and a one-pixel black frame along its edge (the title bar covers the top
  // line).
  void PaintBackground(Canvas& canvas) const override;
  // A close request (the cross, or the system's): false refuses it. During a run (or an undo)
  // it ends after the file in hand, the summary of what was done so far is shown, and then the
  // window closes. While a question of a run is open the request is refused and forgotten: the
  // answer is the user's.
  bool OnCloseRequest();

  // The window's menu: right click on the title bar, Alt+Space, the context-menu key or
  // Shift+F10.
  std::vector<MenuEntry> MenuEntries() const;
  // "Alle Musikdateien" is checked: Start, the dry run and the question take every format.
  bool AllFormats() const { return allFormats_; }
  void OpenMenu(Point at);
  void OnMenuCommand(MenuCommand command);
  // The menu's keys, and Ctrl+Z for the undo.
  bool WindowKey(const KeyEvent& key) override;
  // What Start would do, shown as a list; nothing changes.
  void OnDryRunClicked();
  // Takes back the latest run in the field's folder, after a question.
  void OnUndoClicked();

  // The error the error display shows before anything is asked, for the folder the field names
  // (a folder that is not there, a file, one that cannot be listed); none for a folder that can
  // be sorted.
  static std::optional<std::string> FolderError(const std::string& folder);
  // The folder the field names: without double quotes, and on Linux "~" and "~/…" in the home
  // folder, as a shell takes them.
  std::string FieldFolder() const;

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
  class UndoWindowFrontEnd;

  // Marks the window at work while it lives, and closes the window on its end when a close
  // request came meanwhile.
  class Work;
  // The field's folder, or nothing after its error was shown (or for an empty field).
  std::optional<std::string> CheckedFolder();
  // Shows a summary, with "Details…" when a file stayed, and the list of those when asked.
  void ShowSummary(const std::string& text, const std::vector<std::string>& stayed);

  MainWindowHost& host_;
  Dialogs& dialogs_;
  bool running_ = false;
  bool asking_ = false;  // a question of a run or an undo is open
  bool allFormats_ = false;
  bool closeRequested_ = false;  // a close request came during a run
};

}  // namespace ordalo
