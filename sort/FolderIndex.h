// SPDX-License-Identifier: MIT
// The names at the top of the chosen directory, looked up under Unicode case folding and the
// composed form, so that "abba" and "ABBA", or "Ärzte" and a decomposed "ärzte", end up in one
// folder, as they would on Windows. Built once per run from the listing; a run never rescans
// the directory.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "FileOps.h"

namespace ordalo {

class FolderIndex {
 public:
  // An entry that is already there: a real directory, or something else that blocks the name.
  void AddExisting(const std::string& name, bool isDirectory);

  // The folder that a file named `wanted` goes into, held open through `ops`: an existing
  // directory whose name matches (the exact spelling first), or a new one. Empty when the name
  // is taken by something that is not a directory, or the directory cannot be made.
  std::string Resolve(const std::string& wanted, FileOps& ops);

  // A file now lies in the folder.
  void MarkUsed(const std::string& folder);
  // Removes the folders this run made and moved nothing into, if they are still empty.
  void RemoveUnusedFolders(FileOps& ops);

 private:
  struct Entry {
    std::string name;
    bool isDirectory;
    bool made = false;  // by this run
    bool used = false;  // a file was moved into it
  };
  Entry* Find(const std::string& folder);

  std::unordered_map<std::string, std::vector<Entry>> byKey_;
};

}  // namespace ordalo
