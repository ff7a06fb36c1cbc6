// SPDX-License-Identifier: MIT
// What a terminal program needs from the system: its arguments, whether it talks to a terminal,
// text output that shows every character, and an interrupt that lets the run finish the file in
// hand. One implementation per operating system.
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

// Makes std::cin, std::cout and std::cerr carry UTF-8 text: on a Windows console through the
// console's wide input and output, elsewhere as bytes, with "\n" kept as it is.
void UseUtf8Console();

// Ctrl-C (and SIGTERM) sets `interrupted` instead of ending the program; a question waiting for
// its answer returns at once.
void StopOnInterrupt(std::atomic<bool>& interrupted);

}  // namespace ordalo::platform
