// SPDX-License-Identifier: MIT
#include "FolderIndex.h"

#include "Text.h"

namespace ordalo {

void FolderIndex::AddExisting(const std::string& name, bool isDirectory) {
  byKey_[platform::MatchingKey(name)].push_back({name, isDirectory});
}

std::string FolderIndex::Resolve(const std::string& wanted, FileOps& ops) {
  auto& entries = byKey_[platform::MatchingKey(wanted)];
  // The exact spelling wins over a variant when both exist.
  Entry* match = nullptr;
  for (auto& entry : entries) {
    if (entry.name == wanted) {
      match = &entry;
      break;
    }
    if (!match) match = &entry;
  }
  if (match) return match->isDirectory && ops.UseFolder(match->name) ? match->name : std::string();

  switch (ops.MakeFolder(wanted)) {
    case MakeDirResult::Created:
      entries.push_back({wanted, true, true});
      return wanted;
    case MakeDirResult::AlreadyDirectory:
      entries.push_back({wanted, true});
      return wanted;
    case MakeDirResult::Failed:
      break;
  }
  return {};
}

FolderIndex::Entry* FolderIndex::Find(const std::string& folder) {
  const auto it = byKey_.find(platform::MatchingKey(folder));
  if (it == byKey_.end()) return nullptr;
  for (auto& entry : it->second)
    if (entry.name == folder) return &entry;
  return nullptr;
}

void FolderIndex::MarkUsed(const std::string& folder) {
  if (Entry* entry = Find(folder)) entry->used = true;
}

void FolderIndex::RemoveUnusedFolders(FileOps& ops) {
  for (auto& [key, entries] : byKey_) {
    for (auto& entry : entries) {
      if (!entry.made || entry.used) continue;
      ops.RemoveFolderIfEmpty(entry.name);
      entry.made = false;
    }
  }
}

}  // namespace ordalo
