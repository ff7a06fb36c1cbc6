// SPDX-License-Identifier: MIT
// One sort run: two questions, the file list, one pass per checked mode, the summary.
#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "AudioFormat.h"
#include "Jobs.h"
#include "SortMode.h"

namespace ordalo {

class FileOps;
class RunJournal;
class TagReader;

// The run's texts, in the language in use. The question names the formats a run sorts where they
// are not the MP3s alone.
std::string ConfirmationText(const std::string& directoryText, FormatSet formats = kDefaultFormats);
std::string WarningText();
// The error for a directory that exists but cannot be listed, with the system's reason.
std::string ListErrorText(const std::string& directoryText, const std::error_code& reason);
std::string SummaryText(int fileCount, int notSortedCount);
// The errors of a run's journal: it could not be made, so the run did not start; or it could
// not be written further, so the run ended before its next move. `where` names the journal or
// the directory it was to be made in.
std::string JournalStartErrorText(const std::string& where, const std::error_code& reason);
std::string JournalWriteErrorText(const std::string& where, const std::error_code& reason);
// The text that the error display shows for an error that ended a run: a full stop is
// appended when the last character sorts after ".".
std::string ErrorDisplayText(const std::string& message);
// The run's texts break lines with CR LF, which Windows' message boxes show as one break; a
// terminal and other message boxes want a plain line feed.
std::string PlainLineBreaks(std::string text);

// What happened to one file of the list.
enum class FileOutcome {
  Moved,          // now lies in `folder`
  NoFolderName,   // no folder name could be derived (no "-", no tag, blank name)
  DeviceName,     // the name is one Windows keeps for a device (CON, NUL, COM1): `folder`
  FolderBlocked,  // the folder could not be made, or its name is taken by a file
  TargetExists,   // the folder already holds a file of this name: both left untouched
  MoveFailed,     // the move itself failed (vanished file, no rights, full disk...)
  RelativeLink,   // a link written relative to where it lies: moved, it would point elsewhere
  InUse,          // another program has it open for writing (or so that it cannot be moved)
  ReadError,      // it could not be opened or read: `reason` says why, where the system said
  Gone,           // it was no longer there at its turn: another program moved or removed it
};

// Why a file of this outcome stays where it is, in words (empty for a moved file).
const char* StayedText(FileOutcome outcome);

// A file that belongs to a song and moves with it (see Companions.h): where the song moved, what
// became of it.
struct CompanionReport {
  std::string name;  // in the directory
  FileOutcome outcome = FileOutcome::Moved;
  std::error_code reason;
};

struct FileReport {
  std::string path;
  std::string folder;  // the folder's name inside the directory, when one was derived
                       // (for a blocked folder, the name it was to have)
  FileOutcome outcome;
  std::error_code reason;  // why the move or the folder failed, where the system said
  // The files that belong to it, once it was moved: each moved into its folder after it, or
  // left where it lies with its outcome.
  std::vector<CompanionReport> companions;
};

// What the run needs from the window or the terminal. Everything is called on the caller's
// thread; the run reads the mode before each pass and the option for each file.
class SortFrontEnd {
 public:
  virtual ~SortFrontEnd() = default;

  virtual std::string DirectoryText() = 0;
  virtual bool IsModeChecked(SortMode mode) = 0;
  virtual bool CapitaliseChecked() = 0;
  // The formats of the songs the run sorts (the window sorts the MP3s), and whether the files
  // that belong to a song (its lyrics, its cue sheet, its macOS twin) move with it.
  virtual FormatSet Formats() { return kDefaultFormats; }
  virtual bool MovesCompanions() { return true; }

  virtual bool AskConfirmation(const std::string& text) = 0;  // true for "&Ja"
  virtual bool AskWarning(const std::string& text) = 0;       // true for "&Ja"
  virtual void ShowMessage(const std::string& text) = 0;

  virtual void SetProgressMax(int max) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void SetProgressVisible(bool visible) = 0;
  virtual void ProcessPendingEvents() = 0;

  // Asked after the pending events of each file, and after a question that was not answered
  // with "&Ja": true ends the run before the next file, without a summary (the window was
  // closed, the terminal was interrupted).
  virtual bool StopRequested() { return false; }
  // Told what became of each file, for a preview or a log.
  virtual void FileDone(const FileReport&) {}
};

enum class RunEnd {
  NoDirectory,  // empty directory text: nothing asked, nothing shown
  Declined,     // a question was not answered with "&Ja"
  Stopped,      // the front end asked to stop: at a question, or after a file (see `listed`)
  Finished,     // the summary was shown
  ListError,    // the directory exists but cannot be listed: `error` says why
  // The journal could not be made: nothing was changed. `error` says why.
  JournalUnwritable,
  // The journal could not be written further: the run ended before its next move, files moved
  // before stay moved (and in the journal). `error` says why.
  JournalFailed,
};

struct RunResult {
  RunEnd end = RunEnd::NoDirectory;
  int fileCount = 0;
  int notSortedCount = 0;  // each file counts once, however many passes tried it
  int sortedCount = 0;     // the files moved; with notSortedCount all the run reached
  bool listed = false;     // the directory was listed: the counts tell what was done
  std::string error;       // the error display's text when the run ended with an error
  std::error_code reason;  // the system's reason for that error, where it gave one
};

// Runs one sort in the directory that `ops` opens; `ops` serves this run only. The directory
// is the front end's text as UnquotedPath reads it, in the questions too. The tag modes
// read through `tag`. Each file is held while it is decided (FileOps::HoldFile) and again across
// its move; a file that another program writes stays where it is, and the run goes on. A file that
// cannot be opened or read ends the run at that file, and a directory that exists but cannot be
// listed, or a limit of open files that leaves the run too few, ends it before the first: the
// progress bar is reset and hidden, files moved before stay moved, no summary is shown, and the
// result carries the error display's text for the front end to show. A directory that does not
// exist is an empty one. Safe to call again from inside ProcessPendingEvents: each call has its own
// state. `jobs` is how many threads read tags (see Jobs.h): the readers read ahead, and the run's
// thread still does everything else, in the list's order, as with one. (The file-name mode may
// take the files folder by folder instead, where their folders are more than the run holds open
// at once: every outcome stays the list order's.)
//
// With a `journal` the run first starts it (and does not start itself when that fails), then
// decides a batch of files at a time: it looks at each at its turn, finds its folder (making it
// where needed) and notes the move; then it makes the batch's notes durable with one commit and
// only then moves those files, in the order of their turns. A note of a move that then fails or
// never comes is harmless: the undo checks each file. Without a journal each file is decided and
// moved at its turn.
RunResult RunSort(SortFrontEnd& frontEnd, FileOps& ops, TagReader& tag, int jobs = kAutomaticJobs,
                  RunJournal* journal = nullptr);

}  // namespace ordalo
