// SPDX-License-Identifier: MIT
#include "Outcomes.h"

#include "Language.h"

namespace ordalo {

OutcomeWords WordsFor(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::Moved:
      return {"moved", ""};
    case FileOutcome::NoFolderName:
      return {"no-name", Tr("kein Ordnername")};
    case FileOutcome::DeviceName:
      return {"device-name", Tr("unter Windows der Name eines Geräts")};
    case FileOutcome::RelativeLink:
      return {"relative-link", Tr("relativer Verweis, der im Ordner ins Leere zeigen würde")};
    case FileOutcome::TargetExists:
      return {"target-exists", Tr("im Ordner liegt schon eine Datei dieses Namens")};
    case FileOutcome::FolderBlocked:
      return {"folder-blocked", Tr("Ordner kann nicht angelegt werden")};
    case FileOutcome::MoveFailed:
      return {"move-failed", Tr("Verschieben nicht möglich")};
    case FileOutcome::InUse:
      return {"in-use", Tr("wird von einem anderen Programm benutzt")};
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
    case UndoOutcome::MoveFailed:
      return {"move-failed", Tr("Zurückverschieben nicht möglich")};
  }
  return {"", ""};
}

bool CouldNotMove(FileOutcome outcome) {
  return outcome == FileOutcome::TargetExists || outcome == FileOutcome::FolderBlocked ||
         outcome == FileOutcome::MoveFailed || outcome == FileOutcome::InUse;
}

}  // namespace ordalo
