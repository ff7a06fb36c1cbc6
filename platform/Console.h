// SPDX-License-Identifier: MIT
// What a terminal program needs from the system: its arguments, whether it talks to a terminal,
// text output that shows every character, and signals that let the run finish the file in hand.
// One implementation per operating system.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace ordalo::platform {

// The arguments after the program's name, as UTF-8 (on Windows from the wide command line,
// never through the ANSI code page, split as WindowsCommandLine.h tells).
std::vector<std::string> ProgramArguments(int argc, char** argv);

enum class StandardStream { Input, Output, Error };

// True when the stream is a terminal (on Windows a console); a file, a pipe or the null device
// is none.
bool IsTerminal(StandardStream stream);

// True when the stream is a terminal that takes the escape sequence that clears a line
// ("\033[K"): every terminal on Linux; on Windows a console that took the mode for escape
// sequences when UseUtf8Console asked for it (an older console does not). Known once
// UseUtf8Console ran.
bool TakesEscapes(StandardStream stream);

// Makes std::cin, std::cout and std::cerr carry UTF-8 text: on a Windows console through the
// console's wide input and output, elsewhere as bytes, with "\n" kept as it is.
void UseUtf8Console();

// SIGINT (Ctrl-C), SIGTERM and SIGHUP set `signal` to the signal's number, the first one that
// came, instead of ending the program; a write they interrupt goes on, so no line comes out cut.
// A signal ignored when the program started (as nohup ignores SIGHUP) stays ignored.
// SIGPIPE is ignored: a write to a reader that went away fails instead (IsReaderGone). On
// Windows the console's events stand for them: Ctrl-C for SIGINT (2), Ctrl-Break for SIGBREAK
// (21), closing the console for SIGHUP (1), logging off and shutting down for SIGTERM (15).
void StopOnSignals(std::atomic<int>& signal);

// While it lives, a signal of StopOnSignals also ends a read of the standard input that waits
// (a question waiting for its answer returns). Does nothing before StopOnSignals.
class InterruptibleRead {
 public:
  InterruptibleRead();
  ~InterruptibleRead();
  InterruptibleRead(const InterruptibleRead&) = delete;
  InterruptibleRead& operator=(const InterruptibleRead&) = delete;
};

// True when a write that just failed with errno `error` failed because nobody reads the pipe
// any more.
bool IsReaderGone(int error);

}  // namespace ordalo::platform
