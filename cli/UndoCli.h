// SPDX-License-Identifier: MIT
// ordalo-cli --undo and --runs: taking back a journaled run, and the list of journaled runs. The
// texts of both are in UndoCli.cpp, together.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "CliOptions.h"
#include "Journal.h"
#include "Undo.h"

namespace ordalo {

struct CliStreams;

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

// The undo of the latest run in options.directory not taken back yet; the exit status as
// RunCli gives it (3 when a file stayed in its folder).
int RunUndo(const CliOptions& options, const CliStreams& io,
            const std::atomic<int>* stopSignal = nullptr);
// The journaled runs, the newest first, all or those in options.directory.
int ListJournaledRuns(const CliOptions& options, const CliStreams& io);

}  // namespace ordalo
