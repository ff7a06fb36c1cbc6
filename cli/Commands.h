// SPDX-License-Identifier: MIT
// ordalo-cli's commands: a sort (SortCommand.h), an undo (UndoCommand.h) and the list of runs
// (RunsCommand.h), each told through one Output (Output.h); the command line chooses one.
#pragma once

#include <atomic>
#include <span>
#include <string_view>

#include "CliOptions.h"
#include "Terminal.h"

namespace ordalo {

using CommandFunction = int (*)(const CliOptions&, const CliStreams&, const std::atomic<int>*);

// One command of ordalo-cli, as the command line chooses it and RunCli runs it.
struct Command {
  CliAction action;
  std::string_view option;                    // the option that chooses it; none for the sort
  std::span<const std::string_view> refuses;  // the options it does not go with
  bool directoryOptional;                     // it runs without a directory too
  CommandFunction run;
};

// Every command, the sort first. A new command is a unit of its own, a CliAction and a row in
// this table (Commands.cpp); the command line takes its option from here.
std::span<const Command> AllCommands();

// Runs the command the options name; returns the exit status (0 done or declined, 1 a file
// could not be read or the output or a journal could not be written, 2 wrong use, a directory
// that cannot be listed, a run that cannot be journaled, or no run to take back, 3 done, but at
// least one file could not be moved (back), 128 + the signal that stopped it, kReaderGoneStatus
// when nobody read the output any more).
int RunCli(const CliOptions& options, const CliStreams& io,
           const std::atomic<int>* stopSignal = nullptr);

// Tells a command line that cannot be run: one line with the reason and where to find help on
// standard error, with --json an object on standard output too; returns kWrongUseStatus.
int TellWrongUse(const CliParse& parse, const CliStreams& io);

}  // namespace ordalo
