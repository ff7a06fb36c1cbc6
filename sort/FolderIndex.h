// SPDX-License-Identifier: MIT
// The names at the top of the chosen directory, looked up under Unicode case folding and the
// composed form, so that "abba" and "ABBA", or "Ärzte" and a decomposed "ärzte", end up in one
// folder, as they would on Windows. Built once per run from the listing; a run never rescans
// the directory.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "FileOps.h"

namespace ordalo {

class FolderIndex {
 public:
  struct Folder {
    std::string name;
    bool isDirectory;
    bool made = false;  // by this run
    bool used = false;  // a file was moved into it
  };

  // An entry that is already there: a real directory, or something else that blocks the name.
  void AddExisting(const std::string& name, bool isDirectory);

  // The folder that a file named `wanted` goes into, held open through `ops`: an existing
  // directory whose name matches (the exact spelling first), or a new one. Null when the name
  // is taken by something that is not a directory, or the directory cannot be made; then `why`
  // gets the reason where one is known. The folder stays valid as long as the index.
  Folder* Resolve(const std::string& wanted, FileOps& ops, std::error_code* why = nullptr);

  // How many real directories it knows: listed, found or made.
  std::size_t Directories() const { return directories_; }

  // Removes the folders this run made and moved nothing into, if they are still empty.
  void RemoveUnusedFolders(FileOps& ops);

  // Called with a folder's name before it is made; an error keeps it from being made, and
  // Resolve gives that error as its reason. A journaled run notes the folder there.
  std::function<std::error_code(const std::string& name)> beforeMaking;

 private:
  Folder* Add(const std::string& key, Folder folder);

  std::deque<Folder> folders_;  // stable addresses
  std::size_t directories_ = 0;
  std::unordered_map<std::string, std::vector<Folder*>> byKey_;
  // Most files share their folder name with others; the key is worked out once per name.
  std::unordered_map<std::string, Folder*> resolved_;
};

}  // namespace ordalo
