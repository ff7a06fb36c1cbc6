// SPDX-License-Identifier: MIT
// The names at the top of the chosen directory, looked up without regard to the case of ASCII
// letters, so that "abba" and "ABBA" end up in one folder as they would on Windows. Built once
// per run from the listing; a run never rescans the directory.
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

  // The folder that a file named `wanted` goes into: an existing directory whose name matches
  // without regard to case, or a new one made through `ops`. Empty when the name is taken by
  // something that is not a directory, or the directory cannot be made.
  std::string Resolve(const std::string& directory, const std::string& wanted, FileOps& ops);

 private:
  struct Entry {
    std::string name;
    bool isDirectory;
  };
  std::unordered_map<std::string, std::vector<Entry>> byFoldedName_;
};

}  // namespace ordalo
