// SPDX-License-Identifier: MIT
// ordalo-cli --undo DIRECTORY: taking back the latest journaled run in a directory that is not
// taken back yet, with its question, its files and its summary told as a sort tells them.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "CliOptions.h"
#include "Terminal.h"
#include "Undo.h"

namespace ordalo {

// The question before an undo: which run, when, in which directory (as typed).
std::string UndoQuestionText(const JournalHeader& run, std::size_t files,
                             const std::string& directoryText);
std::string DamagedJournalText(const std::string& where, std::size_t offset);
// One file's line: where it came back from, or why it stays.
std::string UndoFileLine(const UndoReport& report);
// A folder of the run that stays, and why.
std::string UndoFolderLine(const UndoFolderReport& report);
// What the undo's summary adds: files gone, folders left, damage, a run cut off, a next try.
std::string UndoEndNotes(const UndoResult& result);
// That the state directory or a journal in it cannot be read or written.
std::string StateErrorText(const std::string& where);

// The exit status as RunCli (Commands.h) tells it; kNotMovedStatus when a file stayed in its
// folder.
int UndoCommand(const CliOptions& options, const CliStreams& io,
                const std::atomic<int>* stopSignal = nullptr);

}  // namespace ordalo
