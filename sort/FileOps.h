// SPDX-License-Identifier: MIT
// The only place where the run changes the file system. Tests replace it to make a given
// creation or move fail; the dry run replaces it to change nothing.
#pragma once

#include <string>
#include <system_error>
#include <unordered_set>

namespace ordalo {

enum class MakeDirResult { Created, AlreadyDirectory, Failed };

class FileOps {
 public:
  virtual ~FileOps() = default;
  // Creates one directory; an existing directory (not a link to one) is no failure.
  virtual MakeDirResult MakeDirectory(const std::string& path) = 0;
  // Moves a file, never replacing anything at the target.
  virtual std::error_code MoveNoReplace(const std::string& from, const std::string& to) = 0;
  // True while `path` is still what the listing took it for: a regular file or a link to one.
  // Asked just before a file's folder is made, as another program may have put a directory,
  // FIFO or device in its place meanwhile, and a rename would move that along.
  virtual bool IsSortableFile(const std::string& path);
};

// The real file system.
class SystemFileOps : public FileOps {
 public:
  MakeDirResult MakeDirectory(const std::string& path) override;
  std::error_code MoveNoReplace(const std::string& from, const std::string& to) override;
};

// Changes nothing, but answers as the real file system would after the moves it was asked
// for, so that a dry run predicts collisions exactly.
class DryRunFileOps : public FileOps {
 public:
  MakeDirResult MakeDirectory(const std::string& path) override;
  std::error_code MoveNoReplace(const std::string& from, const std::string& to) override;
  bool IsSortableFile(const std::string& path) override;

 private:
  bool Exists(const std::string& path) const;

  std::unordered_set<std::string> created_;  // directories and move targets
  std::unordered_set<std::string> removed_;  // moved-away sources
};

}  // namespace ordalo
