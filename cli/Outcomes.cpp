// SPDX-License-Identifier: MIT
#include "Outcomes.h"

#include "Language.h"

namespace ordalo {

// Turns the outcome of a sorted file, an undone file or a folder into a fixed name for scripts and
// a reason for people, through overloads chosen by the enum's type. The names are literals outside
// the translation, so a script reads the same word whatever language the reason is in.
// CouldNotMove splits the sort outcomes for the front end, which tells a file it could not move
// differently.
OutcomeWords WordsFor(FileOutcome outcome) {
  // The reasons are the core's, so that the window tells them in the same words.
  switch (outcome) {
    case FileOutcome::Moved:
      return {"moved", ""};
    case FileOutcome::NoFolderName:
      return {"no-name", StayedText(outcome)};
    case FileOutcome::DeviceName:
      return {"device-name", StayedText(outcome)};
    case FileOutcome::RelativeLink:
      return {"relative-link", StayedText(outcome)};
    case FileOutcome::TargetExists:
      return {"target-exists", StayedText(outcome)};
    case FileOutcome::FolderBlocked:
      return {"folder-blocked", StayedText(outcome)};
    case FileOutcome::MoveFailed:
      return {"move-failed", StayedText(outcome)};
    case FileOutcome::InUse:
      return {"in-use", StayedText(outcome)};
    case FileOutcome::ReadError:
      return {"read-error", StayedText(outcome)};
    case FileOutcome::Gone:
      return {"gone", StayedText(outcome)};
  }
  // Reached only by a value that matches no enumerator; without a default label a compiler can
  // warn when a new outcome lacks its case. Both members are then empty strings, not null.
  return {"", ""};
}

OutcomeWords WordsFor(UndoOutcome outcome) {
  // The reasons are the core's, with ordalo-cli's way of trying again, as the window tells them.
  const char* reason =
      UndoStayedText(outcome, Tr("im Moment nicht erreichbar, ein weiteres --undo versucht es "
                                 "erneut"));
  switch (outcome) {
    case UndoOutcome::Back:
      return {"moved-back", reason};
    case UndoOutcome::InPlace:
      return {"in-place", reason};
    case UndoOutcome::NameTaken:
      return {"name-taken", reason};
    case UndoOutcome::Gone:
      return {"gone", reason};
    case UndoOutcome::Replaced:
      return {"replaced", reason};
    case UndoOutcome::Unprovable:
      return {"unprovable", reason};
    case UndoOutcome::Unreachable:
      return {"unreachable", reason};
    case UndoOutcome::MoveFailed:
      return {"move-failed", reason};
  }
  return {"", ""};
}

OutcomeWords WordsFor(FolderOutcome outcome) {
  const char* reason = FolderStayedText(outcome);
  switch (outcome) {
    case FolderOutcome::Removed:
      return {"removed", reason};
    case FolderOutcome::Gone:
      return {"gone", reason};
    case FolderOutcome::NotEmpty:
      return {"not-empty", reason};
    case FolderOutcome::RemoveFailed:
      return {"remove-failed", reason};
  }
  return {"", ""};
}

bool CouldNotMove(FileOutcome outcome) {
  // Gone, NoFolderName, DeviceName and RelativeLink give false, so SortTerminal::FileDone tells
  // such a file as Told::File unless one of its companions could not be moved.
  return outcome == FileOutcome::TargetExists || outcome == FileOutcome::FolderBlocked ||
         outcome == FileOutcome::MoveFailed || outcome == FileOutcome::InUse ||
         outcome == FileOutcome::ReadError;
}

}  // namespace ordalo
