// SPDX-License-Identifier: MIT
// The sort run on a terminal: questions on standard error, answers from standard input, a
// progress bar on standard error while it is a terminal, the summary on standard output. A
// file that could not be moved, and an error that ends the run, are told on standard error;
// with --json, standard output carries JSON Lines instead of the text. Each line is written
// to the system as it is made, so that a line, or a JSON object, for a moved file is never
// held back, and a reader that went away ends the run after the file in hand.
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

// A text the way ordalo-cli prints it: each control character (C0, DEL and C1, see
// platform::ControlCharacterLength) is shown as \xNN, byte by byte, so that no name from a
// file, a tag or the command line can retitle, clear or otherwise steer the terminal.
// Everything else stays.
std::string TerminalText(std::string_view text);

struct CliStreams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool inIsTerminal = false;
  bool errIsTerminal = false;
};

// The exit status of a run that a signal ended: 128 and the signal's number, as a shell shows a
// program the signal ended (SIGHUP 129, SIGINT 130, SIGTERM 143).
inline constexpr int kSignalStatus = 128;
// The exit status when the reader of standard output went away: the run ends after the file in
// hand, as if SIGPIPE had ended it (128 + 13).
inline constexpr int kReaderGoneStatus = kSignalStatus + 13;

// The front end of a sort and of an undo: the two share the questions, the progress bar and the
// way each file and each error is told.
class CliFrontEnd : public SortFrontEnd, public UndoFrontEnd {
 public:
  // `stopSignal`, when given, holds the number of the signal that asks the run to stop, or 0.
  CliFrontEnd(const CliOptions& options, const CliStreams& io,
              const std::atomic<int>* stopSignal = nullptr);

  std::string DirectoryText() override { return options_.directory; }
  bool IsModeChecked(SortMode mode) override { return mode == options_.mode; }
  bool CapitaliseChecked() override { return options_.capitalise; }
  FormatSet Formats() override { return options_.formats; }
  bool MovesCompanions() override { return options_.companions; }
  bool AskConfirmation(const std::string& text) override { return Ask(text); }
  bool AskWarning(const std::string& text) override { return Ask(text); }
  void ShowMessage(const std::string& text) override;
  void SetProgressMax(int max) override { max_ = max; }
  void SetProgressPosition(int position) override;
  void SetProgressVisible(bool visible) override;
  void ProcessPendingEvents() override {}
  bool StopRequested() override { return Signal() != 0 || readerGone_; }
  void FileDone(const FileReport& report) override;

  bool ConfirmUndo(const JournalHeader& run, std::size_t files) override;
  void JournalDamaged(const std::string& where, std::size_t offset) override;
  void FileDone(const UndoReport& report) override;

  // How many files a real run meant to move and could not (a file without a name and a
  // relative link stay by rule and do not count), or a real undo could not move back.
  int NotMovedCount() const { return notMoved_; }
  // The signal that stopped the run, or 0.
  int Signal() const { return stopSignal_ ? stopSignal_->load() : 0; }
  // True once a write found that nobody reads standard output any more.
  bool ReaderGone() const { return readerGone_; }
  // Tells an error that ends the run, on standard error after the program's name, with the
  // system's reason in brackets when asked, and with --json as an object on standard output
  // too; returns `status`.
  int EndWithError(const std::string& message, const std::error_code& reason, int status,
                   bool reasonInBrackets = false);
  // The run's last words: the summary, or that nothing changed, as text or as a JSON object.
  void TellEnd(const RunResult& result);
  // A closing text: on standard output, or on standard error when asked or when nobody reads
  // standard output any more.
  void Say(const std::string& text, bool onStandardError);
  // One line on standard output, written to the system at once.
  void WriteLine(const std::string& line);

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
  const std::atomic<int>* stopSignal_;
  bool readerGone_ = false;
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
// could not be moved, 128 + the signal that stopped it, kReaderGoneStatus when nobody read the
// output any more).
int RunCli(const CliOptions& options, const CliStreams& io,
           const std::atomic<int>* stopSignal = nullptr);
// A sort on a given view of the file system and with a given tag reader, which a test may make
// fail; a real run keeps `journal` (one of its own when none is given) unless told not to.
int RunCli(const CliOptions& options, const CliStreams& io, FileOps& ops, TMP3Tag& tag,
           const std::atomic<int>* stopSignal = nullptr, RunJournal* journal = nullptr);

// Says so, with status 2, when the directory (in double quotes or not) is not there or cannot
// be listed: before any question. 0 when it can be.
int CheckDirectory(CliFrontEnd& frontEnd, const std::string& directory);

// Says so, with status 2, when a question would have to be asked and standard input is no
// terminal; 0 when it can be asked or need not be.
int CheckCanAsk(CliFrontEnd& frontEnd, const CliOptions& options, const CliStreams& io);

// The exit status at the end of a command: a signal's or a gone reader's, else `status` as long
// as all output reached the system, 1 when it did not.
int FinalStatus(CliFrontEnd& frontEnd, const CliStreams& io, int status);

// Tells a command line that cannot be run: one line with the reason and where to find help on
// standard error, with --json an object on standard output too; returns 2.
int TellWrongUse(const CliParse& parse, std::ostream& out, std::ostream& err);

// Flushes standard output; false, with the reason on standard error, when anything written
// to it was lost.
bool OutputWritten(const CliStreams& io);

}  // namespace ordalo
