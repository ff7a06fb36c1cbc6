// SPDX-License-Identifier: MIT
#include "FolderIndex.h"

#include "NamingRules.h"

namespace ordalo {

void FolderIndex::AddExisting(const std::string& name, bool isDirectory) {
  byFoldedName_[FoldCase(name)].push_back({name, isDirectory});
}

std::string FolderIndex::Resolve(const std::string& directory, const std::string& wanted,
                                 FileOps& ops) {
  auto& entries = byFoldedName_[FoldCase(wanted)];
  // The exact spelling wins over a case variant when both exist.
  const Entry* match = nullptr;
  for (const auto& entry : entries) {
    if (entry.name == wanted) {
      match = &entry;
      break;
    }
    if (!match) match = &entry;
  }
  if (match) return match->isDirectory ? match->name : std::string();

  switch (ops.MakeDirectory(directory + wanted)) {
    case MakeDirResult::Created:
    case MakeDirResult::AlreadyDirectory:
      entries.push_back({wanted, true});
      return wanted;
    case MakeDirResult::Failed:
      break;
  }
  return {};
}

}  // namespace ordalo
