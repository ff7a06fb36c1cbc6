// SPDX-License-Identifier: MIT
#include "Undo.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <numeric>

#include "FileProof.h"
#include "Language.h"

namespace ordalo {

namespace {

long long Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A run whose journal names no move that may have happened and no folder, or that finished
// without moving a file, left nothing to take back.
bool NothingToTakeBack(const Journal& journal) {
  if (MovesToTakeBack(journal) == 0 && journal.folders.empty()) return true;
  return journal.end != JournalEnd::Unknown && journal.moved == 0;
}

// True for an error that says the name is not there: no entry, or a folder on its way that is
// missing. Any other failure to look may pass.
bool IsMissing(const std::error_code& error) {
  return error == std::errc::no_such_file_or_directory;
}

// The folder of the run's directory that the undo works in, held open while the files it holds
// are looked at; one at a time.
class FolderInHand {
 public:
  explicit FolderInHand(const platform::Directory& dir) : dir_(dir) {}

  // The folder `name`, never reached through a link; nullptr, with the reason, when it cannot
  // be opened.
  const platform::Directory* Open(const std::string& name, std::error_code& reason) {
    if (name != name_ || !held_.IsOpen()) {
      Close();
      name_ = name;
      error_ = platform::OpenFolder(dir_, name, held_);
    }
    reason = error_;
    return error_ ? nullptr : &held_;
  }
  void Close() {
    held_ = platform::Directory();
    name_.clear();
    error_.clear();
  }

 private:
  const platform::Directory& dir_;
  std::string name_;
  platform::Directory held_;
  std::error_code error_;
};

// Where the undo works: the directory, and what it may compare there.
struct UndoPlace {
  const platform::Directory& dir;
  ProofContext context;
};

ProofContext ContextFor(const JournalHeader& run, const platform::Directory& dir) {
  return {platform::KeepsFileNumbers(dir), run.device == dir.device};
}

// What the entry `name` in `in` is now, against what the journal noted: Missing where no such
// entry is, Unreachable (with the reason) where it cannot be looked at now.
enum class Found { Missing, Unreachable, Same, Different, Unprovable };

Found LookFor(const platform::Directory& in, const JournalMove& move, const ProofContext& context,
              std::error_code& reason) {
  platform::FileIdentity identity;
  if (const auto error = platform::EntryIdentity(in, move.file, identity)) {
    if (IsMissing(error)) return Found::Missing;
    reason = error;
    return Found::Unreachable;
  }
  const auto fingerprint = [&](unsigned long long& out) {
    return TakeFingerprint(in, move.file, out);
  };
  switch (ProveSameFile(move.proof, identity, context, fingerprint, reason)) {
    case Proof::Same:
      return Found::Same;
    case Proof::Different:
      return Found::Different;
    case Proof::Unprovable:
      return Found::Unprovable;
    case Proof::Unreadable:
      break;
  }
  return Found::Unreachable;
}

// What becomes of one file the run moved; with `dryRun`, what would. The undo's moves go
// through one `mover`, which learns once that the directory's file system refuses the
// no-replace rename.
UndoOutcome TakeBack(const UndoPlace& place, FolderInHand& folders, platform::NoReplaceMover& mover,
                     const JournalMove& move, bool dryRun, std::error_code& reason) {
  std::error_code folderError;
  const platform::Directory* folder = folders.Open(move.folder, folderError);
  if (folderError && !IsMissing(folderError)) {
    reason = folderError;
    return UndoOutcome::Unreachable;
  }
  const Found atOldName = LookFor(place.dir, move, place.context, reason);
  if (atOldName == Found::Unreachable) return UndoOutcome::Unreachable;
  // The file at its old name, whatever the folder holds: also where the folder holds another
  // name of it, both names stay.
  if (atOldName == Found::Same) return UndoOutcome::InPlace;
  const Found inFolder = folder ? LookFor(*folder, move, place.context, reason) : Found::Missing;
  switch (inFolder) {
    case Found::Missing:
      return UndoOutcome::Gone;
    case Found::Unreachable:
      return UndoOutcome::Unreachable;
    case Found::Different:
      return UndoOutcome::Replaced;
    case Found::Unprovable:
      return UndoOutcome::Unprovable;
    case Found::Same:
      break;
  }
  if (atOldName != Found::Missing) return UndoOutcome::NameTaken;
  if (dryRun) return UndoOutcome::Back;
  const auto error = mover.Move(*folder, move.file, place.dir);
  if (!error) return UndoOutcome::Back;
  if (error == std::errc::file_exists) return UndoOutcome::NameTaken;
  reason = error;
  return IsMissing(error) ? UndoOutcome::Unreachable : UndoOutcome::MoveFailed;
}

// True when a file the run noted as moved (or perhaps moved) is still where it left it or where
// it came from, to its size and the time of its last write, which a file keeps when it moves
// (its number too, but not on every file system), and which a file made since hardly ever has;
// without a file noted, a folder it made. A directory made anew where one was removed may get
// the removed one's number or path, and its files the removed ones' numbers: a run there left
// nothing in it. A folder noted only before it was made counts while it is empty. What cannot
// be looked at now counts as a trace: the run is not passed over for a failure that may pass.
bool HasTraceIn(const Journal& journal, const platform::Directory& dir) {
  FolderInHand folders(dir);
  const auto noted = [](const platform::Directory* in, const JournalMove& move) {
    platform::FileIdentity found;
    const auto error = platform::EntryIdentity(*in, move.file, found);
    if (error) return !IsMissing(error);
    return found.size == move.proof.identity.size && found.written == move.proof.identity.written;
  };
  bool anyMove = false;
  for (const JournalMove& move : journal.moves) {
    if (move.result == MoveResult::Failed) continue;
    anyMove = true;
    std::error_code folderError;
    const platform::Directory* folder = folders.Open(move.folder, folderError);
    if ((folderError && !IsMissing(folderError)) || (folder && noted(folder, move)) ||
        noted(&dir, move))
      return true;
  }
  folders.Close();
  if (anyMove) return false;
  for (const JournalFolder& made : journal.folders) {
    platform::Directory folder;
    if (const auto error = platform::OpenFolder(dir, made.name, folder)) {
      if (!IsMissing(error)) return true;
      continue;
    }
    // A folder noted only before it was made: there, and empty, as the run left it.
    bool empty = true;
    if (made.index == 0)
      platform::ListDirectory(folder,
                              [&](std::string_view, platform::EntryKind, bool) { empty = false; });
    if (made.index == 0 ? empty : folder.index == made.index) return true;
  }
  return false;
}

// The journal names the directory, and the run left a trace in it.
bool IsRunIn(const Journal& journal, const platform::Directory& dir, const std::string& fullPath) {
  return journal.hasHeader && NamesDirectory(journal.header, dir, fullPath) &&
         HasTraceIn(journal, dir);
}

// The moves to take back, in the order the undo takes them: folder by folder, so that each
// folder is opened once, and within a folder the latest first. Moves that failed are left out.
std::vector<std::size_t> FolderByFolder(const std::vector<JournalMove>& moves) {
  std::vector<std::size_t> order(moves.size());
  std::iota(order.rbegin(), order.rend(), std::size_t{0});
  std::erase_if(order, [&](std::size_t i) { return moves[i].result == MoveResult::Failed; });
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return moves[a].folder < moves[b].folder; });
  return order;
}

// What becomes of a folder the run made, once the files are done: removed where it is empty and
// still the folder the run made (by its number where the file system keeps numbers; a folder
// noted only ahead, and one on a file system that keeps none, by its name). A dry run counts
// `leaving`, the files that would go back, as gone from it.
UndoFolderReport TakeBackFolder(const UndoPlace& place, const JournalFolder& made, bool dryRun,
                                int leaving) {
  UndoFolderReport report{made.name, FolderOutcome::Gone, {}};
  platform::Directory folder;
  if (const auto error = platform::OpenFolder(place.dir, made.name, folder)) {
    if (!IsMissing(error)) report = {made.name, FolderOutcome::RemoveFailed, error};
    return report;
  }
  const bool byNumber = made.index != 0 && place.context.numbersKept;
  if (byNumber &&
      (folder.index != made.index || (place.context.sameDevice && folder.device != made.device)))
    return report;
  int entries = 0;
  const auto listed = platform::ListDirectory(
      folder, [&](std::string_view, platform::EntryKind, bool) { ++entries; });
  // A folder that cannot be listed now stays, with the reason: it may be empty or not.
  if (listed) {
    report = {made.name, FolderOutcome::RemoveFailed, listed};
    return report;
  }
  if (entries > (dryRun ? leaving : 0)) {
    report.outcome = FolderOutcome::NotEmpty;
    return report;
  }
  report.outcome = FolderOutcome::Removed;
  if (dryRun) return report;
  // Windows removes no folder that is held open, not even by this program.
  folder = platform::Directory();
  if (const auto error = platform::RemoveEmptyFolder(place.dir, made.name)) {
    report.reason = error;
    report.outcome = IsMissing(error) ? FolderOutcome::Gone
                     : error == std::errc::directory_not_empty || error == std::errc::file_exists
                         ? FolderOutcome::NotEmpty
                         : FolderOutcome::RemoveFailed;
  }
  return report;
}

// One undo's steps and what they share; UndoLatestRun takes them in their order.
class UndoSteps {
 public:
  UndoSteps(UndoFrontEnd& frontEnd, bool dryRun, UndoResult& result)
      : frontEnd_(frontEnd), dryRun_(dryRun), result_(result) {}

  bool OpenDirectory(const std::string& directoryText);
  bool ChooseRun();
  bool LockAndReadJournal();
  bool Confirm();
  bool NoteStart();
  bool TakeBackFiles();
  void TakeBackFolders();
  void NoteEnd();

 private:
  UndoFrontEnd& frontEnd_;
  const bool dryRun_;
  UndoResult& result_;
  platform::Directory dir_;
  std::string fullPath_;
  JournalStore store_;
  std::string chosen_;
  platform::Handle locked_;  // the journal's lock: neither its run nor another undo is at work
  Journal journal_;
  RecordFile notes_;
  std::map<std::string, int> leaving_;  // per folder, the files that go back (for a dry run)
};

bool UndoSteps::OpenDirectory(const std::string& directoryText) {
  if (const auto error = platform::OpenDirectory(directoryText, dir_)) {
    result_.end = UndoEnd::DirectoryError;
    result_.reason = error;
    return false;
  }
  fullPath_ = platform::FullPathOf(dir_, directoryText);
  return true;
}

bool UndoSteps::ChooseRun() {
  if (const auto error = store_.Open(false)) {
    result_.end = UndoEnd::StateError;
    result_.journal = store_.Path();
    result_.reason = error;
    return false;
  }
  const auto names = store_.Names();
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    Journal journal;
    if (store_.Read(*name, journal) || !journal.hasHeader ||
        !NamesDirectory(journal.header, dir_, fullPath_) || NothingToTakeBack(journal) ||
        store_.ReadUndoNotes(*name).state == UndoState::TakenBack || !HasTraceIn(journal, dir_))
      continue;
    chosen_ = *name;
    result_.journal = store_.PathOf(chosen_);
    return true;
  }
  result_.end = UndoEnd::NoRun;
  return false;
}

bool UndoSteps::LockAndReadJournal() {
  const auto error = store_.LockAndRead(chosen_, locked_, journal_);
  if (error == std::errc::device_or_resource_busy) {
    result_.end = UndoEnd::Busy;
    return false;
  }
  if (error) {
    result_.end = UndoEnd::StateError;
    result_.reason = error;
    return false;
  }
  result_.run = journal_.header;
  result_.cutOff = journal_.end == JournalEnd::Unknown;
  result_.damaged = journal_.damagedAt != std::string::npos;
  result_.lostToDamage = journal_.movesLost;
  result_.damageAtEnd = journal_.endLost;
  if (result_.damaged) frontEnd_.JournalDamaged(result_.journal, journal_.damagedAt);
  return true;
}

bool UndoSteps::Confirm() {
  if (!frontEnd_.ConfirmUndo(journal_.header, MovesToTakeBack(journal_))) {
    result_.end = frontEnd_.StopRequested() ? UndoEnd::Stopped : UndoEnd::Declined;
    return false;
  }
  result_.started = true;
  return true;
}

bool UndoSteps::NoteStart() {
  // The undo's notes: that it started, so that its journal is kept until it has finished.
  if (dryRun_) return true;
  const std::string notesName = JournalStore::UndoName(chosen_);
  auto error = notes_.Create(store_.Directory(), notesName, kUndoNotesFirstLine);
  if (error == std::errc::file_exists) error = notes_.OpenExisting(store_.Directory(), notesName);
  if (!error) {
    notes_.Add(kUndoStartRecord).Number(static_cast<unsigned long long>(Now()));
    error = notes_.Commit();
  }
  if (error) {
    result_.end = UndoEnd::StateError;
    result_.journal = store_.PathOf(notesName);
    result_.reason = error;
    return false;
  }
  return true;
}

bool UndoSteps::TakeBackFiles() {
  const UndoPlace place{dir_, ContextFor(journal_.header, dir_)};
  FolderInHand folders(dir_);
  platform::NoReplaceMover mover;
  const auto order = FolderByFolder(journal_.moves);
  frontEnd_.SetProgressMax(static_cast<int>(order.size()));
  frontEnd_.SetProgressVisible(true);
  int position = 0;
  for (const std::size_t i : order) {
    frontEnd_.SetProgressPosition(++position);
    if (frontEnd_.StopRequested()) {
      frontEnd_.SetProgressVisible(false);
      result_.end = UndoEnd::Stopped;
      return false;
    }
    const JournalMove& move = journal_.moves[i];
    UndoReport report{move.file, move.folder, UndoOutcome::Back, {}};
    report.outcome = TakeBack(place, folders, mover, move, dryRun_, report.reason);
    if (report.outcome == UndoOutcome::Back) {
      ++result_.back;
      ++leaving_[move.folder];
    }
    result_.inPlace += report.outcome == UndoOutcome::InPlace;
    result_.gone += report.outcome == UndoOutcome::Gone;
    result_.stayed += LeftInFolder(report.outcome);
    result_.tryAgain += MayPass(report.outcome);
    frontEnd_.FileDone(report);
  }
  frontEnd_.SetProgressPosition(0);
  frontEnd_.SetProgressVisible(false);
  return true;
}

void UndoSteps::TakeBackFolders() {
  const UndoPlace place{dir_, ContextFor(journal_.header, dir_)};
  // The latest first: a folder made inside another (none today) goes before it.
  for (auto made = journal_.folders.rbegin(); made != journal_.folders.rend(); ++made) {
    const auto leaving = leaving_.find(made->name);
    const UndoFolderReport report =
        TakeBackFolder(place, *made, dryRun_, leaving == leaving_.end() ? 0 : leaving->second);
    result_.foldersRemoved += report.outcome == FolderOutcome::Removed;
    result_.foldersLeft +=
        report.outcome == FolderOutcome::NotEmpty || report.outcome == FolderOutcome::RemoveFailed;
    frontEnd_.FolderDone(report);
  }
  result_.end = UndoEnd::Finished;
}

void UndoSteps::NoteEnd() {
  if (dryRun_) return;
  notes_.Add(kUndoDoneRecord)
      .Number(static_cast<unsigned long long>(Now()))
      .Number(static_cast<unsigned long long>(result_.back))
      .Number(static_cast<unsigned long long>(result_.stayed))
      .Number(result_.Complete() ? 1 : 0);
  if (const auto failed = notes_.Commit()) {
    result_.end = UndoEnd::StateError;
    result_.journal = store_.PathOf(JournalStore::UndoName(chosen_));
    result_.reason = failed;
  }
}

}  // namespace

std::string UndoCountsText(const UndoResult& result, const char* pattern) {
  return Fill(pattern,
              {Fill(TrN("%d Datei zurückverschoben", "%d Dateien zurückverschoben", result.back),
                    {result.back}),
               Fill(TrN("%d Datei konnte nicht zurückverschoben werden",
                        "%d Dateien konnten nicht zurückverschoben werden", result.stayed),
                    {result.stayed}),
               Fill(TrN("%d Ordner entfernt", "%d Ordner entfernt", result.foldersRemoved),
                    {result.foldersRemoved})});
}

std::string UndoQuestionText(const JournalHeader& run, std::size_t files,
                             const std::string& directoryText) {
  const int count = static_cast<int>(files);
  return Fill(Tr("Wollen Sie den Sortiervorgang vom %s (%s, %s) im Ordner \"%s\" "
                 "zurücknehmen ?"),
              {RunTimeText(run.time, "%d.%m.%Y %H:%M", true), run.mode,
               Fill(TrN("%d Datei", "%d Dateien", count), {count}), directoryText});
}

std::string DamagedJournalText(const std::string& where, std::size_t offset) {
  return Fill(Tr("Protokoll %s ist ab Byte %s beschädigt oder unvollständig; gelesen wird, was "
                 "sich lesen lässt"),
              {where, std::to_string(offset)});
}

std::string UndoEndNotes(const UndoResult& result, const char* nextTry) {
  std::string notes;
  const auto add = [&](const std::string& sentence) { notes += ' ' + sentence; };
  if (result.gone > 0)
    add(Fill(TrN("%d Datei ist weder im Ordner noch an ihrem alten Platz, ein anderes Programm "
                 "hat sie fortbewegt.",
                 "%d Dateien sind weder im Ordner noch an ihrem alten Platz, ein anderes Programm "
                 "hat sie fortbewegt.",
                 result.gone),
             {result.gone}));
  if (result.foldersLeft > 0)
    add(Fill(TrN("%d Ordner bleibt.", "%d Ordner bleiben.", result.foldersLeft),
             {result.foldersLeft}));
  if (result.damaged)
    add(Fill(result.damageAtEnd
                 ? TrN("Wegen der Beschädigung des Protokolls ist mindestens %d Datei nicht "
                       "erreichbar.",
                       "Wegen der Beschädigung des Protokolls sind mindestens %d Dateien nicht "
                       "erreichbar.",
                       result.lostToDamage)
                 : TrN("Wegen der Beschädigung des Protokolls ist %d Datei nicht erreichbar.",
                       "Wegen der Beschädigung des Protokolls sind %d Dateien nicht erreichbar.",
                       result.lostToDamage),
             {static_cast<int>(result.lostToDamage)}));
  else if (result.cutOff)
    add(Tr("Das Protokoll endet ohne Abschluss: der Sortiervorgang wurde unterbrochen."));
  if (result.tryAgain > 0 || result.foldersLeft > 0) add(nextTry);
  return notes;
}

bool LeftInFolder(UndoOutcome outcome) {
  return outcome != UndoOutcome::Back && outcome != UndoOutcome::InPlace &&
         outcome != UndoOutcome::Gone;
}

const char* UndoStayedText(UndoOutcome outcome, const char* unreachable) {
  switch (outcome) {
    case UndoOutcome::Back:
    case UndoOutcome::InPlace:
      return "";
    case UndoOutcome::NameTaken:
      return Tr("sein alter Name ist inzwischen vergeben");
    case UndoOutcome::Gone:
      return Tr("nicht mehr im Ordner");
    case UndoOutcome::Replaced:
      return Tr("im Ordner liegt eine andere Datei dieses Namens");
    case UndoOutcome::Unprovable:
      return Tr(
          "auf diesem Dateisystem lässt sich nicht belegen, dass es die verschobene Datei "
          "ist");
    case UndoOutcome::Unreachable:
      return unreachable;
    case UndoOutcome::MoveFailed:
      return Tr("Zurückverschieben nicht möglich");
  }
  return "";
}

const char* FolderStayedText(FolderOutcome outcome) {
  switch (outcome) {
    case FolderOutcome::Removed:
    case FolderOutcome::Gone:
      return "";
    case FolderOutcome::NotEmpty:
      return Tr("er ist nicht leer");
    case FolderOutcome::RemoveFailed:
      return Tr("er lässt sich nicht entfernen");
  }
  return "";
}

bool MayPass(UndoOutcome outcome) {
  return outcome == UndoOutcome::NameTaken || outcome == UndoOutcome::Unreachable ||
         outcome == UndoOutcome::MoveFailed;
}

bool UndoResult::Complete() const {
  return tryAgain == 0 && foldersLeft == 0 && lostToDamage == 0;
}

bool NamesDirectory(const JournalHeader& header, const platform::Directory& dir,
                    const std::string& fullPath) {
  return (header.device == dir.device && header.index == dir.index) || header.directory == fullPath;
}

UndoResult UndoLatestRun(UndoFrontEnd& frontEnd, const std::string& directoryText, bool dryRun) {
  UndoResult result;
  UndoSteps steps(frontEnd, dryRun, result);
  if (!steps.OpenDirectory(directoryText) || !steps.ChooseRun() || !steps.LockAndReadJournal() ||
      !steps.Confirm() || !steps.NoteStart() || !steps.TakeBackFiles())
    return result;
  steps.TakeBackFolders();
  steps.NoteEnd();
  return result;
}

std::vector<RunListing> ListRuns(const std::string* directoryText, std::error_code& reason) {
  std::vector<RunListing> runs;
  platform::Directory dir;
  std::string fullPath;
  if (directoryText) {
    if ((reason = platform::OpenDirectory(*directoryText, dir))) return runs;
    fullPath = platform::FullPathOf(dir, *directoryText);
  }
  JournalStore store;
  if ((reason = store.Open(false))) return runs;
  const auto names = store.Names();
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    RunListing run;
    run.journal = store.PathOf(*name);
    if (store.Read(*name, run.contents)) continue;  // removed meanwhile
    if (directoryText && !IsRunIn(run.contents, dir, fullPath)) continue;
    run.undo = store.ReadUndoNotes(*name);
    runs.push_back(std::move(run));
  }
  return runs;
}

}  // namespace ordalo
