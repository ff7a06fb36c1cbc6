// SPDX-License-Identifier: MIT
// ordalo-cli DIRECTORY: the sort run on a terminal. Its questions on standard error, answered on
// standard input, a progress bar on standard error while it is a terminal, a line for each file
// and the summary through the Output (Output.h).
#pragma once

#include <atomic>
#include <string>

#include "CliOptions.h"
#include "SortRun.h"
#include "Terminal.h"

namespace ordalo {

// One file's line: where it went, or why it stays, with the system's reason where it gave one.
std::string FileLine(const FileReport& report);

// The sort of options.directory on a given view of the file system and with a given tag reader,
// which a test may make fail; a real run keeps `journal` (one of its own when none is given)
// unless told not to. The exit status as RunCli (Commands.h) tells it.
int SortCommand(const CliOptions& options, const CliStreams& io, FileOps& ops, TagReader& tag,
                const std::atomic<int>* stopSignal = nullptr, RunJournal* journal = nullptr);
// The sort on the system's file system, or in a dry run on a view that changes nothing.
int SortCommand(const CliOptions& options, const CliStreams& io,
                const std::atomic<int>* stopSignal = nullptr);

}  // namespace ordalo
