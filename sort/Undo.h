// SPDX-License-Identifier: MIT
// Taking a run back by its journal (Journal.h), by the run's own rules: through the directory
// and its folders held open, with moves that never replace anything, each file only while it is
// the file the journal names and its old name is free; folders the run made are removed once
// empty. Every file is looked at afresh, so an undo that was cut off completes when started
// again, and a note of a move that never happened is harmless.
#pragma once

#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

#include "Journal.h"

namespace ordalo {

// What happened to one file of the run.
enum class UndoOutcome {
  Back,        // moved back to its old name
  InPlace,     // lies at its old name already: its move never happened, or it was put back
  NameTaken,   // still in its folder: something else holds its old name
  Gone,        // neither in its folder nor at its old name
  Replaced,    // its folder holds another file of its name
  MoveFailed,  // the move back failed: `reason` says why
};

// True for the outcomes in which the file stays in its folder although the run put it there.
bool Stayed(UndoOutcome outcome);

struct UndoReport {
  std::string file;    // its name in the directory
  std::string folder;  // the folder the run moved it into
  UndoOutcome outcome;
  std::error_code reason;
};

// What an undo needs from the terminal. Everything is called on the caller's thread.
class UndoFrontEnd {
 public:
  virtual ~UndoFrontEnd() = default;
  // Asked once the run to take back is known, with the number of files its journal names; true
  // goes ahead.
  virtual bool ConfirmUndo(const JournalHeader& run, std::size_t files) = 0;
  // A journal that is cut off or damaged at byte `offset`: what comes before is read. `where` is
  // its path.
  virtual void JournalDamaged(const std::string& where, std::size_t offset) = 0;
  virtual void SetProgressMax(int) {}
  virtual void SetProgressPosition(int) {}
  virtual void SetProgressVisible(bool) {}
  // Asked before each file: true ends the undo there; started again, it goes on.
  virtual bool StopRequested() { return false; }
  virtual void FileDone(const UndoReport&) {}
};

enum class UndoEnd {
  Finished,
  NoRun,           // no run in this directory that is not taken back
  Declined,        // the question was not answered with yes
  Stopped,         // the front end asked to stop
  DirectoryError,  // the directory cannot be opened: `reason`
  Busy,            // the run, or an undo of it, is at work in another program
  StateError,      // the state directory or the journal cannot be read, or the undo's notes
                   // cannot be written: `reason`, `journal`
};

struct UndoResult {
  UndoEnd end = UndoEnd::NoRun;
  std::string journal;  // the journal's path, once one was chosen
  JournalHeader run;
  bool started = false;  // the question was answered yes: the files were looked at
  int back = 0;
  int inPlace = 0;
  int stayed = 0;
  int foldersRemoved = 0;
  std::error_code reason;
};

// Takes back the latest run in the directory `directoryText` that is not taken back yet (a run
// whose undo left files that may still go back counts as not taken back). A dry run changes
// nothing and writes no notes: it tells what would become of each file.
UndoResult UndoLatestRun(UndoFrontEnd& frontEnd, const std::string& directoryText, bool dryRun);

// One journaled run, as the list of runs shows it.
struct RunListing {
  std::string journal;  // its path
  Journal contents;     // read up to any damage
  UndoNotes undo;
};

// The journaled runs, the newest first; with a directory, only those in it. `reason` is set
// when the state directory or the directory cannot be read.
std::vector<RunListing> ListRuns(const std::string* directoryText, std::error_code& reason);

// True when a journal's header names the directory `dir` (opened from a path that is now
// `fullPath`): the same identity, or the same path. A renamed directory is found by its
// identity, a disk mounted anew (another device number) by its path.
bool NamesDirectory(const JournalHeader& header, const platform::Directory& dir,
                    const std::string& fullPath);

// True when the entry found is the file the journal names: the same number or, where a file
// system gives a file another number when it moves or is mounted again (FAT, exFAT), the same
// size and time of last write.
bool SameFile(const platform::FileIdentity& found, const platform::FileIdentity& recorded);

}  // namespace ordalo
