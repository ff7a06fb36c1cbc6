// SPDX-License-Identifier: MIT
// How ordalo-cli names what became of a file, in both forms: the name a script reads in the JSON
// object, and the reason a person reads in the file's line. One place for each outcome of a sort
// and of an undo, and of a folder the undo finds.
#pragma once

#include "SortRun.h"
#include "Undo.h"

namespace ordalo {

struct OutcomeWords {
  const char* name;    // in the JSON object: "moved", "no-name", ...
  const char* reason;  // why the file stays, in the texts' language; "" for a file that did not
};

// "moved", "no-name", "device-name", "relative-link", "target-exists", "folder-blocked",
// "move-failed", "in-use", "read-error".
OutcomeWords WordsFor(FileOutcome outcome);
// "moved-back", "in-place", "name-taken", "gone", "replaced", "unprovable", "unreachable",
// "move-failed".
OutcomeWords WordsFor(UndoOutcome outcome);
// What became of a folder the run made: "removed", "gone", "not-empty", "remove-failed".
OutcomeWords WordsFor(FolderOutcome outcome);

// A file the run meant to move and could not; a file without a name and a relative link stay
// by rule.
bool CouldNotMove(FileOutcome outcome);

}  // namespace ordalo
