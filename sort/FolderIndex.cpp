// SPDX-License-Identifier: MIT
#include "FolderIndex.h"

#include "Text.h"

namespace ordalo {

// Maps the many spellings of a folder name to one entry, making the directory the first time a
// name has no match. Resolve asks its cache of exact spellings first, then the entries under the
// matching key, and only then `ops`; Add keeps the deque, the key lists and the directory count in
// step. Existing entries must be added before the first Resolve, or it would try to make folders
// already listed.
FolderIndex::Folder* FolderIndex::Add(const std::string& key, Folder folder) {
  if (folder.isDirectory) ++directories_;
  Folder* added = &folders_.emplace_back(std::move(folder));
  byKey_[key].push_back(added);
  return added;
}

void FolderIndex::AddExisting(const std::string& name, bool isDirectory) {
  Add(platform::MatchingKey(name), {name, isDirectory});
}

FolderIndex::Folder* FolderIndex::Resolve(const std::string& wanted, FileOps& ops,
                                          std::error_code* why) {
  if (const auto known = resolved_.find(wanted); known != resolved_.end()) return known->second;
  const auto blocked = [&](std::error_code reason) -> Folder* {
    if (why) *why = reason;
    return nullptr;
  };
  const std::string key = platform::MatchingKey(wanted);
  Folder* match = nullptr;
  if (const auto listed = byKey_.find(key); listed != byKey_.end()) {
    // The exact spelling wins over a variant when both exist.
    for (Folder* folder : listed->second) {
      if (folder->name == wanted) {
        match = folder;
        break;
      }
      if (!match) match = folder;
    }
    // An exact match that is a plain file blocks the name even if a variant is a directory.
    if (!match->isDirectory) return blocked(std::make_error_code(std::errc::not_a_directory));
    if (!ops.UseFolder(match->name)) return blocked(ops.FolderError());
  } else {
    if (beforeMaking) {
      if (const auto error = beforeMaking(wanted)) return blocked(error);
    }
    switch (ops.MakeFolder(wanted)) {
      case MakeDirResult::Created:
        match = Add(key, {wanted, true, true});
        break;
      case MakeDirResult::AlreadyDirectory:
        // `made` stays false here, so RemoveUnusedFolders leaves a directory it did not create.
        match = Add(key, {wanted, true});
        break;
      case MakeDirResult::Failed:
        return blocked(ops.FolderError());  // asked again for the next file: it may have gone
    }
  }
  // Failures return earlier and are not cached.
  resolved_.emplace(wanted, match);
  return match;
}

void FolderIndex::RemoveUnusedFolders(FileOps& ops) {
  for (Folder& folder : folders_) {
    if (!folder.made || folder.used) continue;
    ops.RemoveFolderIfEmpty(folder.name);
    folder.made = false;
  }
}

}  // namespace ordalo
