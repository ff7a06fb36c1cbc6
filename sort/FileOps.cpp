// SPDX-License-Identifier: MIT
#include "FileOps.h"

#include <algorithm>

#include "FileProof.h"
#include "PathRules.h"

namespace ordalo {

using platform::EntryKind;

// Carries out the looks and changes of one run inside a directory that OpenDirectory must open
// first. The real version keeps folders in a map by name, and the names of those with an open
// handle in a list, newest first; MakeFolder or UseFolder enters a folder there before
// MoveIntoFolder can use it. The dry version notes its changes in three sets and consults them
// before asking the disk. HandleBudget takes 5 run and 4 library handles off what the process can
// still open: 20 spare give 11, and 9 or fewer give 0 rather than wrapping round.
std::size_t HandleBudget() {
  const std::size_t spare = platform::SpareHandles();
  const std::size_t own = kRunHandles + kLibraryHandles;
  return spare > own ? spare - own : 0;
}

std::error_code FileOps::OpenDirectory(const std::string& path) {
  if (const auto error = platform::OpenDirectory(path, directory_)) return error;
  keepsNumbers_ = platform::KeepsFileNumbers(directory_);
  faults_ = platform::KnownFaultsOf(directory_);
  return platform::OpenDirectoryAgain(directory_, tagDirectory_);
}

std::error_code FileOps::Fingerprint(const std::string& name, unsigned long long& out) const {
  return TakeFingerprint(tagDirectory_, name, out);
}

std::error_code FileOps::List(const platform::ListCallback& each) const {
  return platform::ListDirectory(directory_, each);
}

EntryKind FileOps::LookAt(const std::string& name, platform::FileIdentity* identity) const {
  return platform::LookAt(directory_, name, identity);
}

bool FileOps::IsRelativeLink(const std::string& name) const {
  return platform::IsRelativeLink(directory_, name);
}

std::error_code FileOps::Identify(const std::string& name, platform::FileIdentity& out) const {
  return platform::EntryIdentity(directory_, name, out);
}

std::error_code FileOps::OpenForReading(const std::string& name, bool followLink,
                                        platform::ReadFile& out) const {
  return platform::OpenForReading(tagDirectory_, name, followLink, out);
}

void FileOps::LookAhead(const std::string& name) const {
  platform::LookAt(tagDirectory_, name);
}

std::error_code SystemFileOps::CheckHandles() const {
  if (handles_ == 0) return std::make_error_code(std::errc::too_many_files_open);
  return {};
}

int SystemFileOps::ReadersWithinHandles(int wanted) {
  // With 11 handles, 4 wanted readers get 4 and leave 7 for folders; 20 wanted get 10 and leave 1.
  // The share never falls below one folder, even with no handles, so that Hold keeps the folder
  // just opened.
  const std::size_t readers =
      std::min(static_cast<std::size_t>(std::max(wanted, 0)), handles_ > 1 ? handles_ - 1 : 0);
  heldFolders_ = std::max<std::size_t>(handles_ - readers, 1);
  LetGoBeyondShare();
  return static_cast<int>(readers);
}

void SystemFileOps::LetGoBeyondShare() {
  while (recent_.size() > heldFolders_) {
    // Just the handle is replaced: the entry stays in the map, so Reopen can compare identities.
    // at() relies on every name in the list also being in the map.
    folders_.at(recent_.back()).directory.handle = platform::Handle();
    recent_.pop_back();
  }
}

std::error_code SystemFileOps::HoldFile(const std::string& name) {
  LetGoOfFile();
  return platform::HoldForMove(Directory(), name, heldFile_);
}

void SystemFileOps::LetGoOfFile() {
  heldFile_.Close();
}

MakeDirResult SystemFileOps::MakeFolder(const std::string& name) {
  if (MovesWouldDamage()) {
    FolderFailed(platform::MovesWouldDamage());
    return MakeDirResult::Failed;
  }
  const auto made = platform::MakeFolder(Directory(), name);
  if (made && made != std::errc::file_exists) {
    FolderFailed(made);
    return MakeDirResult::Failed;
  }
  // A name that is taken counts only when it is a real directory, and the folder is held open
  // from now on, so that a link put in its place later leads nowhere.
  if (!UseFolder(name)) return MakeDirResult::Failed;
  return made ? MakeDirResult::AlreadyDirectory : MakeDirResult::Created;
}

bool SystemFileOps::UseFolder(const std::string& name) {
  // A known folder passes even if its handle has been closed since; MoveIntoFolder reopens it.
  if (folders_.contains(name)) return true;
  Folder folder;
  if (const auto error = platform::OpenFolder(Directory(), name, folder.directory))
    return FolderFailed(error);
  // The map entry comes first, as Hold stores the list position in it and may look up folders by
  // name while closing old ones.
  Hold(name, folders_.emplace(name, std::move(folder)).first->second);
  return true;
}

void SystemFileOps::Hold(const std::string& name, Folder& folder) {
  recent_.push_front(name);
  folder.recent = recent_.begin();
  LetGoBeyondShare();
}

std::error_code SystemFileOps::Reopen(const std::string& name, Folder& folder) {
  if (folder.directory.IsOpen()) {
    // splice moves the node itself, so folder.recent stays valid.
    recent_.splice(recent_.begin(), recent_, folder.recent);
    return {};
  }
  platform::Directory again;
  if (const auto error = platform::OpenFolder(Directory(), name, again)) return error;
  // Another directory under the folder's name is not the folder the run decided on; the name
  // the run made or found is gone.
  if (!again.SameAs(folder.directory))
    return std::make_error_code(std::errc::no_such_file_or_directory);
  // Replaced after the identity check, so a refused reopen leaves the original identity for the
  // next try.
  folder.directory = std::move(again);
  Hold(name, folder);
  return {};
}

std::error_code SystemFileOps::MoveIntoFolder(const std::string& fileName,
                                              const std::string& folder) {
  const auto it = folders_.find(folder);
  if (it == folders_.end()) return std::make_error_code(std::errc::not_a_directory);
  if (const auto error = Reopen(folder, it->second)) return error;
  // The move holds the file itself across the rename (on Windows; platform::MoveNoReplace).
  return mover_->Move(Directory(), fileName, it->second.directory);
}

void SystemFileOps::RemoveFolderIfEmpty(const std::string& folder) {
  if (const auto it = folders_.find(folder); it != folders_.end()) {
    // A closed folder's list node is already gone and its iterator dangles, so the list is touched
    // for an open one alone.
    if (it->second.directory.IsOpen()) recent_.erase(it->second.recent);
    folders_.erase(it);
  }
  platform::RemoveEmptyFolder(Directory(), folder);
}

const platform::Directory* SystemFileOps::HeldFolder(const std::string& name) const {
  const auto it = folders_.find(name);
  return it == folders_.end() ? nullptr : &it->second.directory;
}

EntryKind DryRunFileOps::LookAt(const std::string& name, platform::FileIdentity* identity) const {
  // The order matters: a file that has pretended to leave is still on the disk, and a pretended
  // folder is not there.
  if (movedAway_.contains(name)) return EntryKind::Missing;
  if (made_.contains(name)) return EntryKind::Directory;
  return FileOps::LookAt(name, identity);
}

MakeDirResult DryRunFileOps::MakeFolder(const std::string& name) {
  if (MovesWouldDamage()) {
    FolderFailed(platform::MovesWouldDamage());
    return MakeDirResult::Failed;
  }
  // Asks the pretended state: once a file "Abba" has moved away, its name is free for a folder
  // "Abba".
  switch (LookAt(name)) {
    case EntryKind::Missing:
      made_.insert(name);
      return MakeDirResult::Created;
    case EntryKind::Directory:
      return MakeDirResult::AlreadyDirectory;
    default:
      FolderFailed(std::make_error_code(std::errc::not_a_directory));
      return MakeDirResult::Failed;
  }
}

bool DryRunFileOps::UseFolder(const std::string& name) {
  return LookAt(name) == EntryKind::Directory ||
         FolderFailed(std::make_error_code(std::errc::not_a_directory));
}

bool DryRunFileOps::Holds(const std::string& folder, const std::string& name) const {
  if (movedIn_.contains({folder, name})) return true;
  // A pretended folder holds nothing but pretended moves, so the disk is not asked.
  if (made_.contains(folder)) return false;
  return FileOps::LookAt(folder + kPathSeparator + name) != EntryKind::Missing;
}

std::error_code DryRunFileOps::MoveIntoFolder(const std::string& fileName,
                                              const std::string& folder) {
  if (MovesWouldDamage()) return platform::MovesWouldDamage();
  if (LookAt(fileName) == EntryKind::Missing)
    return std::make_error_code(std::errc::no_such_file_or_directory);
  if (Holds(folder, fileName)) return std::make_error_code(std::errc::file_exists);
  movedAway_.insert(fileName);
  movedIn_.insert({folder, fileName});
  return {};
}

void DryRunFileOps::RemoveFolderIfEmpty(const std::string& folder) {
  const auto holdsAny = [&] {
    // Pairs sort by folder, then file, so this finds the first file of the folder or of a later
    // one: with ("Abba", "SOS.mp3") and ("Cher", "Believe.mp3") noted, "Bach" lands on "Cher" and
    // counts as empty.
    const auto it = movedIn_.lower_bound({folder, std::string()});
    return it != movedIn_.end() && it->first == folder;
  };
  if (made_.contains(folder) && !holdsAny()) made_.erase(folder);
}

}  // namespace ordalo
