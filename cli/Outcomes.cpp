// SPDX-License-Identifier: MIT
#include "Outcomes.h"

#include "Language.h"

namespace ordalo {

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
  return {"", ""};
}

OutcomeWords WordsFor(UndoOutcome outcome) {
  switch (outcome) {
    case UndoOutcome::Back:
      return {"moved-back", ""};
    case UndoOutcome::InPlace:
      return {"in-place", ""};
    case UndoOutcome::NameTaken:
      return {"name-taken", Tr("sein alter Name ist inzwischen vergeben")};
    case UndoOutcome::Gone:
      return {"gone", Tr("nicht mehr im Ordner")};
    case UndoOutcome::Replaced:
      return {"replaced", Tr("im Ordner liegt eine andere Datei dieses Namens")};
    case UndoOutcome::Unprovable:
      return {"unprovable", Tr("auf diesem Dateisystem lässt sich nicht belegen, dass es die "
                               "verschobene Datei ist")};
    case UndoOutcome::Unreachable:
      return {"unreachable",
              Tr("im Moment nicht erreichbar, ein weiteres --undo versucht es erneut")};
    case UndoOutcome::MoveFailed:
      return {"move-failed", Tr("Zurückverschieben nicht möglich")};
  }
  return {"", ""};
}

bool CouldNotMove(FileOutcome outcome) {
  return outcome == FileOutcome::TargetExists || outcome == FileOutcome::FolderBlocked ||
         outcome == FileOutcome::MoveFailed || outcome == FileOutcome::InUse ||
         outcome == FileOutcome::ReadError;
}

}  // namespace ordalo
