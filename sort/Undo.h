// SPDX-License-Identifier: MIT
// Taking a run back by its journal (Journal.h), by the run's own rules: through the directory
// and its folders held open, with moves that never replace anything, each file only while it is
// provably the file the run moved (FileProof.h) and its old name is free; a move the journal
// names as failed is never taken back; folders the run made are removed once empty. Every file
// is looked at afresh, so an undo that was cut off completes when started again, and what could
// not be reached is tried again by the next.
#pragma once

#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

#include "Journal.h"

namespace ordalo {

// What happened to one file the run moved (a move the journal names as failed is no file of
// the undo's).
enum class UndoOutcome {
  Back,         // moved back to its old name
  InPlace,      // lies at its old name already: its move never happened, or it was put back
  NameTaken,    // still in its folder: something else holds its old name
  Gone,         // verifiably neither in its folder nor at its old name
  Replaced,     // its folder holds another file of its name, or the file changed since
  Unprovable,   // a file of its name, size and time is in its folder, but the file system keeps
                // no numbers and nothing else proves it is the file the run moved
  Unreachable,  // its folder or the file cannot be reached now (`reason`): tried again next time
  MoveFailed,   // the move back failed: `reason` says why
};

// True for the outcomes in which the file stays in its folder although the run put it there.
bool LeftInFolder(UndoOutcome outcome);
// True for the outcomes that a later undo may change: the run is taken back only partly.
bool MayPass(UndoOutcome outcome);

// Why a file of this outcome stays in its folder, in words ("" for one back or in place);
// `unreachable` is the front end's words for a file out of reach now, which its next undo tries
// again.
const char* UndoStayedText(UndoOutcome outcome, const char* unreachable);

struct UndoReport {
  std::string file;    // its name in the directory
  std::string folder;  // the folder the run moved it into
  UndoOutcome outcome;
  std::error_code reason;
};

// What became of a folder the run made.
enum class FolderOutcome {
  Removed,       // it was empty (or is once the files go back, in a dry run) and is removed
  Gone,          // no folder of its name is left, or another directory (not the run's) has it
  NotEmpty,      // something is left in it: it stays
  RemoveFailed,  // it could not be removed or looked at: `reason`
};

// Why a folder of this outcome stays, in words ("" for one removed or gone).
const char* FolderStayedText(FolderOutcome outcome);

struct UndoFolderReport {
  std::string folder;
  FolderOutcome outcome;
  std::error_code reason;
};

// What an undo needs from the terminal. Everything is called on the caller's thread.
class UndoFrontEnd {
 public:
  virtual ~UndoFrontEnd() = default;
  // Asked once the run to take back is known, with the number of files its journal names as
  // moved (or perhaps moved, where the run was cut off); true goes ahead.
  virtual bool ConfirmUndo(const JournalHeader& run, std::size_t files) = 0;
  // A journal that is damaged from byte `offset` on: what can be read is. `where` is its path.
  virtual void JournalDamaged(const std::string& where, std::size_t offset) = 0;
  virtual void SetProgressMax(int) {}
  virtual void SetProgressPosition(int) {}
  virtual void SetProgressVisible(bool) {}
  // Asked before each file: true ends the undo there; started again, it goes on.
  virtual bool StopRequested() { return false; }
  virtual void FileDone(const UndoReport&) {}
  // Told of each folder the run made, once the files are done, and of a folder that stays.
  virtual void FolderDone(const UndoFolderReport&) {}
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
  bool cutOff = false;   // the journal has no end record: the run was cut off
  int back = 0;
  int inPlace = 0;
  int stayed = 0;    // left in their folders (LeftInFolder)
  int tryAgain = 0;  // of those, the files a later undo may still take back (MayPass)
  int gone = 0;      // moved away by another program since the run
  int foldersRemoved = 0;
  int foldersLeft = 0;  // folders of the run that stay (NotEmpty, RemoveFailed)
  // Moves the journal's damage hides: files the undo could not reach because of it.
  std::size_t lostToDamage = 0;
  bool damaged = false;
  bool damageAtEnd = false;  // the damage reaches the end: more may be lost than counted
  std::error_code reason;
  // Nothing of the run is left, as far as the journal tells.
  bool Complete() const;
};

// The undo's counts in words (files moved back, files that stayed, folders removed), filled into
// `pattern`, the front end's sentence with three %s.
std::string UndoCountsText(const UndoResult& result, const char* pattern);

// The question before an undo: which run, when, how many files, in which directory (as the
// front end names it).
std::string UndoQuestionText(const JournalHeader& run, std::size_t files,
                             const std::string& directoryText);
// A journal (`where`, its path) damaged from byte `offset` on, of which what can be read is.
std::string DamagedJournalText(const std::string& where, std::size_t offset);
// What an undo's summary adds after its counts, each sentence after a blank: files gone, folders
// that stay, the journal's damage and the files it hides, a journal without its end record, and
// `nextTry`, the front end's sentence that its next undo tries the rest again, when one may.
std::string UndoEndNotes(const UndoResult& result, const char* nextTry);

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

}  // namespace ordalo
