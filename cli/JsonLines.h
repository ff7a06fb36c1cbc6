// SPDX-License-Identifier: MIT
// ordalo-cli's output for scripts: JSON Lines, one object a line, in UTF-8. A name that is not
// UTF-8 (Linux allows any bytes but "/" and zero) still gives valid JSON: each byte that is not
// part of a UTF-8 character becomes U+FFFD, and a field of the same name with "Bytes" appended
// holds all of the name's bytes as hexadecimal digits, so that a script can find the file.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "SortRun.h"
#include "Undo.h"

namespace ordalo {

// A text as a JSON string, in quotes: " and \ escaped with a backslash, every control character
// (U+0000 to U+001F, U+007F to U+009F) as \u00XX, each byte that is not UTF-8 as \ufffd.
std::string JsonString(std::string_view text);

// {"file": NAME, "folder": NAME or null, "outcome": NAME (Outcomes.h), "reason": TEXT or null},
// with "fileBytes" and "folderBytes" beside names that are not UTF-8; "companions": [{"file":
// NAME, "outcome": NAME, "reason": TEXT or null}, ...] for the files that belong to a song that
// was moved (they went to its folder, or stayed); and "predicted": true at the end when a dry
// run tells what would become of the file.
std::string FileJson(const FileReport& report, bool predicted = false);

struct RunCounts {
  int files = 0;
  int sorted = 0;
  int notSorted = 0;
  bool predicted = false;    // a dry run's
  bool interrupted = false;  // a signal or a reader that went away ended the run early
  int gone = 0;              // of the files not sorted, those gone at their turns
};

// {"summary": {"files": N, "sorted": N, "notSorted": N}}; a dry run's adds "predicted": true,
// an interrupted run's "untouched": N (the files it never reached) and "interrupted": true, a
// run that found files gone at their turns "gone": N.
std::string SummaryJson(const RunCounts& counts);

// {"declined": true}: a question was answered no (or a signal came at a question), nothing
// changed.
std::string DeclinedJson();

// {"file": NAME, "folder": NAME, "outcome": NAME, "reason": TEXT or null} for a file an undo
// took back or left, the outcome one of "moved-back", "in-place", "name-taken", "gone",
// "replaced", "unprovable", "unreachable", "move-failed"; "predicted": true at the end in a dry
// run.
std::string UndoFileJson(const UndoReport& report, bool predicted = false);
// {"folder": NAME, "outcome": NAME, "reason": TEXT or null} for a folder of the run an undo
// leaves (outcomes "removed", "gone", "not-empty", "remove-failed").
std::string UndoFolderJson(const UndoFolderReport& report, bool predicted = false);
// {"summary": {"files": N, "movedBack": N, "inPlace": N, "stayed": N, "gone": N,
// "foldersRemoved": N, "foldersLeft": N, "lostToDamage": N or null, "cutOff": BOOL}}, with
// "predicted": true for a dry run and "interrupted": true for an undo a signal ended.
std::string UndoSummaryJson(const UndoResult& result, bool predicted, bool interrupted);
// {"run": {"journal": PATH, "time": "YYYY-MM-DDTHH:MM:SSZ", "directory": PATH, "mode": NAME,
//  "version": TEXT, "ended": "finished" | "stopped" | "failed" | "cut-off", "moved": N or null,
//  "noted": N, "takenBack": "no" | "started" | "partly" | "yes", "damagedAt": N or null}}
std::string RunJson(const RunListing& run);

// {"error": {"message": TEXT, "reason": TEXT or null, "status": N}}
std::string ErrorJson(std::string_view message, const std::error_code& reason, int status);

}  // namespace ordalo
