// SPDX-License-Identifier: MIT
// ordalo-cli --undo DIRECTORY: taking back the latest journaled run in a directory that is not
// taken back yet, with its question, its files and its summary told as a sort tells them.
#pragma once

#include <atomic>
#include <string>

#include "CliOptions.h"
#include "Terminal.h"
#include "Undo.h"

namespace ordalo {

// One file's line: where it came back from, or why it stays.
std::string UndoFileLine(const UndoReport& report);
// A folder of the run that stays, and why.
std::string UndoFolderLine(const UndoFolderReport& report);
// That the state directory or a journal in it cannot be read or written.
std::string StateErrorText(const std::string& where);

// The exit status as RunCli (Commands.h) tells it; kNotMovedStatus when a file stayed in its
// folder.
int UndoCommand(const CliOptions& options, const CliStreams& io,
                const std::atomic<int>* stopSignal = nullptr);

}  // namespace ordalo
