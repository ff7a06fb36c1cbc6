// SPDX-License-Identifier: MIT
#include "Undo.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <numeric>

namespace ordalo {

namespace {

long long Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A run whose journal names no move and no folder, or that finished without moving a file,
// left nothing to take back.
bool NothingToTakeBack(const Journal& journal) {
  if (journal.moves.empty() && journal.folders.empty()) return true;
  return journal.end != JournalEnd::Unknown && journal.moved == 0;
}

// The folder of the run's directory that the undo works in, held open while the files it holds
// are looked at; one at a time.
class FolderInHand {
 public:
  explicit FolderInHand(const platform::Directory& dir) : dir_(dir) {}

  // The folder `name`, never reached through a link; nullptr when there is no such folder.
  const platform::Directory* Open(const std::string& name) {
    if (name != name_ || !held_.IsOpen()) {
      Close();
      name_ = name;
      if (platform::OpenFolder(dir_, name, held_)) return nullptr;
    }
    return &held_;
  }
  void Close() {
    held_ = platform::Directory();
    name_.clear();
  }

 private:
  const platform::Directory& dir_;
  std::string name_;
  platform::Directory held_;
};

bool SameNumber(const platform::FileIdentity& found, const platform::FileIdentity& recorded) {
  return found.index == recorded.index;
}

// What becomes of one file the run moved; with `dryRun`, what would.
UndoOutcome TakeBack(const platform::Directory& dir, FolderInHand& folders, const JournalMove& move,
                     bool dryRun, std::error_code& reason) {
  platform::FileIdentity inFolder, atOldName;
  const platform::Directory* folder = folders.Open(move.folder);
  const bool foundInFolder = folder && !platform::EntryIdentity(*folder, move.file, inFolder);
  const bool foundAtOldName = !platform::EntryIdentity(dir, move.file, atOldName);
  // The number tells first; size and time only where neither place holds the number, so that a
  // copy with the same size and times never stands in for the file itself.
  const auto same = [&](bool found, const platform::FileIdentity& id, bool exact) {
    return found && (exact ? SameNumber(id, move.identity) : SameFile(id, move.identity));
  };
  bool back = same(foundInFolder, inFolder, true);
  if (!back && same(foundAtOldName, atOldName, true)) return UndoOutcome::InPlace;
  back = back || same(foundInFolder, inFolder, false);
  if (!back) {
    if (same(foundAtOldName, atOldName, false)) return UndoOutcome::InPlace;
    return foundInFolder ? UndoOutcome::Replaced : UndoOutcome::Gone;
  }
  if (dryRun) {
    // Both names for one file: a move cut off half way, which the move back completes.
    if (!foundAtOldName || SameNumber(atOldName, inFolder)) return UndoOutcome::Back;
    return UndoOutcome::NameTaken;
  }
  const auto error = platform::MoveNoReplace(*folder, move.file, dir);
  if (!error) return UndoOutcome::Back;
  if (error == std::errc::file_exists) return UndoOutcome::NameTaken;
  reason = error;
  return UndoOutcome::MoveFailed;
}

// True when a file the run noted is still where it left it or where it came from, to its size
// and the time of its last write, which a file keeps when it moves (its number too, but not on
// every file system), and which a file made since hardly ever has; without a file noted, a
// folder it made. A directory made anew where one was removed may get the removed one's number
// or path, and its files the removed ones' numbers: a run there left nothing in it. A folder
// noted only before it was made counts while it is empty.
bool LeftTrace(const Journal& journal, const platform::Directory& dir) {
  FolderInHand folders(dir);
  const auto noted = [](const platform::Directory* in, const JournalMove& move) {
    platform::FileIdentity found;
    return in && !platform::EntryIdentity(*in, move.file, found) &&
           found.size == move.identity.size && found.written == move.identity.written;
  };
  for (const JournalMove& move : journal.moves)
    if (noted(folders.Open(move.folder), move) || noted(&dir, move)) return true;
  folders.Close();
  if (!journal.moves.empty()) return false;
  for (const JournalFolder& made : journal.folders) {
    platform::Directory folder;
    if (platform::OpenFolder(dir, made.name, folder)) continue;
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
bool RunIn(const Journal& journal, const platform::Directory& dir, const std::string& fullPath) {
  return journal.hasHeader && NamesDirectory(journal.header, dir, fullPath) &&
         LeftTrace(journal, dir);
}

// The moves in the order the undo takes them: folder by folder, so that each folder is opened
// once, and within a folder the latest first.
std::vector<std::size_t> FolderByFolder(const std::vector<JournalMove>& moves) {
  std::vector<std::size_t> order(moves.size());
  std::iota(order.rbegin(), order.rend(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return moves[a].folder < moves[b].folder; });
  return order;
}

// Removes the folders the run made that are empty now and still the folders it made; a dry run
// counts those that would be empty once the files that would go back are gone from them.
int RemoveEmptyFolders(const platform::Directory& dir, const std::vector<JournalFolder>& made,
                       bool dryRun, const std::map<std::string, int>& leaving) {
  int removed = 0;
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    platform::Directory folder;
    // A folder noted only before it was made has no identity in the journal: its name must do.
    if (platform::OpenFolder(dir, it->name, folder) ||
        (it->index != 0 && folder.index != it->index))
      continue;
    if (dryRun) {
      int entries = 0;
      platform::ListDirectory(folder,
                              [&](std::string_view, platform::EntryKind, bool) { ++entries; });
      const auto left = leaving.find(it->name);
      removed += entries == (left == leaving.end() ? 0 : left->second);
      continue;
    }
    // Windows removes no folder that is held open, not even by this program.
    folder = platform::Directory();
    removed += !platform::RemoveEmptyFolder(dir, it->name);
  }
  return removed;
}

}  // namespace

bool Stayed(UndoOutcome outcome) {
  return outcome != UndoOutcome::Back && outcome != UndoOutcome::InPlace;
}

bool NamesDirectory(const JournalHeader& header, const platform::Directory& dir,
                    const std::string& fullPath) {
  return (header.device == dir.device && header.index == dir.index) || header.directory == fullPath;
}

bool SameFile(const platform::FileIdentity& found, const platform::FileIdentity& recorded) {
  return SameNumber(found, recorded) ||
         (found.size == recorded.size && found.written == recorded.written);
}

UndoResult UndoLatestRun(UndoFrontEnd& frontEnd, const std::string& directoryText, bool dryRun) {
  UndoResult result;
  platform::Directory dir;
  if (const auto error = platform::OpenDirectory(directoryText, dir)) {
    result.end = UndoEnd::DirectoryError;
    result.reason = error;
    return result;
  }
  const std::string fullPath = platform::FullPathOf(dir, directoryText);
  JournalStore store;
  if (const auto error = store.Open(false)) {
    result.end = UndoEnd::StateError;
    result.journal = store.Path();
    result.reason = error;
    return result;
  }
  const auto names = store.Names();
  std::string chosen;
  for (auto name = names.rbegin(); name != names.rend() && chosen.empty(); ++name) {
    Journal journal;
    if (store.Read(*name, journal) || !journal.hasHeader ||
        !NamesDirectory(journal.header, dir, fullPath) || NothingToTakeBack(journal) ||
        store.ReadUndoNotes(*name).state == UndoState::TakenBack || !LeftTrace(journal, dir))
      continue;
    chosen = *name;
  }
  result.end = UndoEnd::NoRun;
  if (chosen.empty()) return result;
  result.journal = store.Path() + platform::kPathSeparator + chosen;

  // Held and locked from here on: neither its run nor another undo is at work on it.
  platform::Handle locked;
  std::string bytes;
  std::error_code error = platform::OpenOwnFile(store.Directory(), chosen, false, locked);
  if (!error) error = platform::LockFile(locked);
  if (error == std::errc::device_or_resource_busy) {
    result.end = UndoEnd::Busy;
    return result;
  }
  if (!error) error = platform::ReadWholeFile(locked, bytes);
  if (error) {
    result.end = UndoEnd::StateError;
    result.reason = error;
    return result;
  }
  const Journal journal = ParseJournal(bytes);
  result.run = journal.header;
  if (journal.damagedAt != std::string::npos)
    frontEnd.JournalDamaged(result.journal, journal.damagedAt);
  if (!frontEnd.ConfirmUndo(journal.header, journal.moves.size())) {
    result.end = frontEnd.StopRequested() ? UndoEnd::Stopped : UndoEnd::Declined;
    return result;
  }
  result.started = true;

  // The undo's notes: that it started, so that its journal is kept until it has finished.
  RecordFile notes;
  const std::string notesName = JournalStore::UndoName(chosen);
  if (!dryRun) {
    error = notes.Create(store.Directory(), notesName, kUndoNotesFirstLine);
    if (error == std::errc::file_exists) error = notes.OpenExisting(store.Directory(), notesName);
    if (!error) {
      notes.Add(kUndoStartRecord).Number(static_cast<unsigned long long>(Now()));
      error = notes.Commit();
    }
    if (error) {
      result.end = UndoEnd::StateError;
      result.journal = store.Path() + platform::kPathSeparator + notesName;
      result.reason = error;
      return result;
    }
  }

  FolderInHand folders(dir);
  std::map<std::string, int> leaving;  // per folder, the files that go back (for a dry run)
  bool open = false;                   // a file stayed that may go back once the way is free
  frontEnd.SetProgressMax(static_cast<int>(journal.moves.size()));
  frontEnd.SetProgressVisible(true);
  int position = 0;
  for (const std::size_t i : FolderByFolder(journal.moves)) {
    frontEnd.SetProgressPosition(++position);
    if (frontEnd.StopRequested()) {
      frontEnd.SetProgressVisible(false);
      result.end = UndoEnd::Stopped;
      return result;
    }
    const JournalMove& move = journal.moves[i];
    UndoReport report{move.file, move.folder, UndoOutcome::Back, {}};
    report.outcome = TakeBack(dir, folders, move, dryRun, report.reason);
    switch (report.outcome) {
      case UndoOutcome::Back:
        ++result.back;
        ++leaving[move.folder];
        break;
      case UndoOutcome::InPlace:
        ++result.inPlace;
        break;
      case UndoOutcome::NameTaken:
      case UndoOutcome::MoveFailed:
        open = true;
        ++result.stayed;
        break;
      case UndoOutcome::Gone:
      case UndoOutcome::Replaced:
        ++result.stayed;
        break;
    }
    frontEnd.FileDone(report);
  }
  folders.Close();
  frontEnd.SetProgressPosition(0);
  frontEnd.SetProgressVisible(false);
  result.foldersRemoved = RemoveEmptyFolders(dir, journal.folders, dryRun, leaving);
  result.end = UndoEnd::Finished;
  if (dryRun) return result;
  notes.Add(kUndoDoneRecord)
      .Number(static_cast<unsigned long long>(Now()))
      .Number(static_cast<unsigned long long>(result.back))
      .Number(static_cast<unsigned long long>(result.stayed))
      .Number(open ? 0 : 1);
  if (const auto failed = notes.Commit()) {
    result.end = UndoEnd::StateError;
    result.journal = store.Path() + platform::kPathSeparator + notesName;
    result.reason = failed;
  }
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
    run.journal = store.Path() + platform::kPathSeparator + *name;
    if (store.Read(*name, run.contents)) continue;  // removed meanwhile
    if (directoryText && !RunIn(run.contents, dir, fullPath)) continue;
    run.undo = store.ReadUndoNotes(*name);
    runs.push_back(std::move(run));
  }
  return runs;
}

}  // namespace ordalo
