// SPDX-License-Identifier: MIT
// The sort run on a terminal: questions on standard error, answers from standard input, a
// progress bar on standard error while it is a terminal, the summary on standard output. A
// file that could not be moved, and an error that ends the run, are told on standard error;
// with --json, standard output carries JSON Lines instead of the German text.
#pragma once

#include <atomic>
#include <chrono>
#include <iosfwd>
#include <string>
#include <string_view>

#include "CliOptions.h"
#include "SortRun.h"
#include "Undo.h"

namespace ordalo {

// A text the way ordalo-cli prints it: each control character (bytes 0 to 31 and 127, and
// U+0080 to U+009F) is shown as \xNN, byte by byte, so that no name from a file, a tag or the
// command line can retitle, clear or otherwise steer the terminal. Everything else stays.
std::string TerminalText(std::string_view text);

struct CliStreams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool inIsTerminal = false;
  bool errIsTerminal = false;
};

// The front end of a sort and of an undo: the two share the questions, the progress bar and the
// way each file and each error is told.
class CliFrontEnd : public SortFrontEnd, public UndoFrontEnd {
 public:
  CliFrontEnd(const CliOptions& options, const CliStreams& io,
              const std::atomic<bool>* interrupted = nullptr);

  std::string DirectoryText() override { return options_.directory; }
  bool IsModeChecked(SortMode mode) override { return mode == options_.mode; }
  bool CapitaliseChecked() override { return options_.capitalise; }
  bool AskConfirmation(const std::string& text) override { return Ask(text); }
  bool AskWarning(const std::string& text) override { return Ask(text); }
  void ShowMessage(const std::string& text) override;
  void SetProgressMax(int max) override { max_ = max; }
  void SetProgressPosition(int position) override;
  void SetProgressVisible(bool visible) override;
  void ProcessPendingEvents() override {}
  bool StopRequested() override { return interrupted_ && interrupted_->load(); }
  void FileDone(const FileReport& report) override;

  bool ConfirmUndo(const JournalHeader& run, std::size_t files) override;
  void JournalDamaged(const std::string& where, std::size_t offset) override;
  void FileDone(const UndoReport& report) override;

  // How many files a real run meant to move and could not (a file without a name and a
  // relative link stay by rule and do not count), or a real undo could not move back.
  int NotMovedCount() const { return notMoved_; }
  // Tells an error that ends the run, on standard error after the program's name, with the
  // system's reason in brackets when asked, and with --json as an object on standard output
  // too; returns `status`.
  int EndWithError(const std::string& message, const std::error_code& reason, int status,
                   bool reasonInBrackets = false);

 private:
  bool Ask(const std::string& text);
  // Whether a file is told: on standard error when it could not be moved, whatever the
  // options; otherwise with -v, --json or in a dry run. Counts the files not moved.
  bool Tells(bool failed);
  // Tells it, as `line` or, with --json, as `json`.
  void TellFile(bool failed, const std::string& line, const std::string& json);
  void DrawProgress();
  void ClearProgress();

  CliOptions options_;
  CliStreams io_;
  const std::atomic<bool>* interrupted_;
  int max_ = 100;
  int position_ = 0;
  bool visible_ = false;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point lastDraw_{};
  int notMoved_ = 0;
};

// Runs the whole command; returns the exit status (0 done or declined, 1 a file could not be
// read or the output or a journal could not be written, 2 wrong use, a directory that cannot be
// listed, a run that cannot be journaled, or no run to take back, 3 done, but at least one file
// could not be moved, 130 interrupted).
int RunCli(const CliOptions& options, const CliStreams& io,
           const std::atomic<bool>* interrupted = nullptr);
// A sort on a given view of the file system and with a given tag reader, which a test may make
// fail; a real run keeps `journal` (one of its own when none is given) unless told not to.
int RunCli(const CliOptions& options, const CliStreams& io, FileOps& ops, TMP3Tag& tag,
           const std::atomic<bool>* interrupted = nullptr, RunJournal* journal = nullptr);

// Says so, with status 2, when the directory is not there or cannot be listed: before any
// question. 0 when it can be.
int CheckDirectory(CliFrontEnd& frontEnd, const std::string& directory);

// Says so, with status 2, when a question would have to be asked and standard input is no
// terminal; 0 when it can be asked or need not be.
int CheckCanAsk(CliFrontEnd& frontEnd, const CliOptions& options, const CliStreams& io);

// Tells a command line that cannot be run: the reason and the usage text on standard error,
// with --json an object on standard output too; returns 2.
int TellWrongUse(const CliParse& parse, std::ostream& out, std::ostream& err);

// Flushes standard output; false, with the reason on standard error, when anything written
// to it was lost.
bool OutputWritten(const CliStreams& io);

}  // namespace ordalo
