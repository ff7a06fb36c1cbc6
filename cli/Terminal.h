// SPDX-License-Identifier: MIT
// The streams of ordalo-cli: standard output, written line by line and each line at once, so that
// a line for a moved file is never held back; standard error for the questions, the progress bar
// while it is a terminal, and the errors; standard input for the answers. A reader of standard
// output that went away ends the command after the file in hand.
#pragma once

#include <atomic>
#include <chrono>
#include <iosfwd>
#include <string>
#include <string_view>

namespace ordalo {

// A text the way ordalo-cli prints it: each control character (C0, DEL and C1, see
// platform::ControlCharacterLength) is shown as \xNN, byte by byte, so that no name from a
// file, a tag or the command line can retitle, clear or otherwise steer the terminal.
// Everything else stays.
std::string TerminalText(std::string_view text);
// A text of a run, whose lines break with CR LF: the terminal gets a line feed there, and every
// other control character is escaped.
std::string RunTextForTerminal(std::string_view text);

struct CliStreams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool inIsTerminal = false;
  bool errIsTerminal = false;
  // The terminal on standard error clears a line by its escape sequence; a Windows console that
  // does not take escape sequences gets the line overwritten with blanks instead.
  bool errTakesEscapes = true;
};

// The exit statuses every command shares.
inline constexpr int kDoneStatus = 0;
inline constexpr int kFailedStatus = 1;    // the output or a journal could not be written
inline constexpr int kWrongUseStatus = 2;  // also a directory that cannot be listed
inline constexpr int kNotMovedStatus = 3;  // done, but a file could not be moved (back)
// The exit status of a command that a signal ended: 128 and the signal's number, as a shell
// shows a program the signal ended (SIGHUP 129, SIGINT 130, SIGTERM 143).
inline constexpr int kSignalStatus = 128;
// The exit status when the reader of standard output went away: the command ends after the file
// in hand, as if SIGPIPE had ended it (128 + 13).
inline constexpr int kReaderGoneStatus = kSignalStatus + 13;

class Terminal {
 public:
  // `stopSignal`, when given, holds the number of the signal that asks the command to stop, or 0.
  // The progress bar is drawn only while standard error is a terminal and `showsProgress`.
  Terminal(const CliStreams& io, const std::atomic<int>* stopSignal, bool showsProgress);

  // A command that changes nothing ends without a word when its reader goes away, as a listing
  // piped into head does; one that moves files says why it stopped.
  void EndSilentlyWhenReaderGoes() { tellsReaderGone_ = false; }

  // A question on standard error, answered on standard input: j, ja, y, yes or n, nein, no, an
  // empty line; anything else is asked again. The end of the input, or a signal, says no.
  bool Ask(const std::string& text);

  // One line on standard output, written to the system at once; nothing once the reader went
  // away.
  void WriteLine(const std::string& line);
  // One line on standard error, after the program's name.
  void ErrorLine(const std::string& line);
  // A line on standard error as it stands (a closing text).
  void ErrorText(const std::string& text);

  void SetProgressMax(int max) { max_ = max; }
  void SetProgressPosition(int position);
  void SetProgressVisible(bool visible);
  // Takes the progress bar off the line, before anything else is written.
  void ClearProgress();

  // The signal that stopped the command, or 0.
  int Signal() const { return stopSignal_ ? stopSignal_->load() : 0; }
  // True once a write found that nobody reads standard output any more.
  bool ReaderGone() const { return readerGone_; }
  bool StopRequested() const { return Signal() != 0 || readerGone_; }

  // The exit status at the end of a command: a signal's or a gone reader's, else `status` as
  // long as all output reached the system, kFailedStatus when it did not.
  int FinalStatus(int status);

 private:
  void DrawProgress();

  CliStreams io_;
  const std::atomic<int>* stopSignal_;
  bool showsProgress_;
  bool readerGone_ = false;
  bool tellsReaderGone_ = true;
  int max_ = 100;
  int position_ = 0;
  bool visible_ = false;
  std::size_t drawn_ = 0;  // the characters of the progress bar on the line
  std::chrono::steady_clock::time_point lastDraw_{};
};

// Flushes standard output; false, with the reason on standard error, when anything written to
// it was lost.
bool OutputWritten(const CliStreams& io);

}  // namespace ordalo
