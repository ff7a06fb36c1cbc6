// SPDX-License-Identifier: MIT
// The floor: the least a sort of one directory can cost on this machine. It lists the
// directory once, and for each regular *.mp3 opens it, reads its last 128 bytes and, with
// Ordalo's reader, the ID3v2 tag at its start, closes it, makes the folder the first time it
// is needed and renames the file into it without replacing anything. Folder names come from
// the same rules as Ordalo's, so that both runs leave the same tree and the benchmark can
// compare them file by file.
//
//   bench_floor --mode artist|filename [--paths] DIRECTORY
//
// Everything is named relative to the directory held open and to the folders held open
// (openat, mkdirat, renameat2 between descriptors), as Ordalo does. With --paths the program
// changes into the directory and names files and folders by relative paths instead, the
// cheapest way to name them to the kernel without handles. Folders beyond what the limit of
// open files lets it hold (beside a few for the files it reads) are named by their path
// relative to the directory, which costs a lookup of one name more and no descriptor.
//
// A file that should have moved and did not (its read, its folder or its rename failed, say
// for want of descriptors, or on a file system that refuses the no-replace rename) makes the
// program say so and exit with status 1. A file kept beside one of the same name in its
// folder, and one whose tags or name give no folder, are no failure: Ordalo leaves them too.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "FileOps.h"
#include "FolderIndex.h"
#include "NamingRules.h"
#include "ScanDirectory.h"
#include "SortMode.h"
#include "TagRead.h"

using namespace ordalo;

namespace {

// Makes folders and nothing else; the moves are the floor's own.
class FloorOps : public FileOps {
 public:
  FloorOps(bool byPath, std::size_t folderBudget) : byPath_(byPath), folderBudget_(folderBudget) {}
  int DirectoryFd() const { return byPath_ ? AT_FDCWD : Directory().handle.Native(); }
  // The descriptor a move names its folder by, and the name it gives the file relative to it.
  std::pair<int, std::string> Target(const std::string& folder, const std::string& name) const {
    const auto it = folders_.find(folder);
    if (byPath_ || it == folders_.end()) return {DirectoryFd(), folder + '/' + name};
    return {it->second.handle.Native(), name};
  }

  MakeDirResult MakeFolder(const std::string& name) override {
    if (::mkdirat(DirectoryFd(), name.c_str(), 0777) != 0) {
      FolderFailed(std::error_code(errno, std::generic_category()));
      return MakeDirResult::Failed;
    }
    return UseFolder(name) ? MakeDirResult::Created : MakeDirResult::Failed;
  }
  bool UseFolder(const std::string& name) override {
    if (byPath_ || folders_.contains(name) || byName_.contains(name)) return true;
    if (folders_.size() >= folderBudget_) {
      byName_.insert(name);
      return true;
    }
    if (const auto error = platform::OpenFolder(Directory(), name, folders_[name])) {
      folders_.erase(name);
      return FolderFailed(error);
    }
    return true;
  }
  std::error_code MoveIntoFolder(const std::string&, const std::string&) override { return {}; }
  void RemoveFolderIfEmpty(const std::string&) override {}

 private:
  bool byPath_;
  std::size_t folderBudget_;
  std::map<std::string, platform::Directory> folders_;
  std::set<std::string> byName_;  // folders beyond the budget, named by path
};

// The folder the artist mode names from the file's tags, empty when they give none; nothing
// with the reason when the file could not be read.
std::optional<std::string> ArtistFolder(int directoryFd, const char* name, std::error_code& why) {
  const int fd = ::openat(directoryFd, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::error_code(errno, std::generic_category());
    return std::nullopt;
  }
  struct stat st {};
  TagBytes bytes;
  TagReadResult result = TagReadResult::ReadError;
  if (::fstat(fd, &st) == 0) {
    const auto readAt = [fd](unsigned char* buffer, std::size_t count, long long offset) {
      return static_cast<long long>(::pread(fd, buffer, count, offset));
    };
    result = ReadTagBytes(readAt, st.st_size, true, bytes);
  }
  why = std::error_code(errno, std::generic_category());
  ::close(fd);
  if (result == TagReadResult::ReadError) return std::nullopt;
  return TagModeFolderName(SortMode::Artist, FieldsOf(result, std::move(bytes)), true);
}

// Files that should have moved and did not: how many, and the first with its reason.
struct Failures {
  int count = 0;
  std::string first;
  void Add(const std::string& name, const std::string& what, std::error_code why) {
    if (count++ == 0) first = name + ": " + what + ": " + why.message();
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool byPath = argc == 5 && std::string(argv[3]) == "--paths";
  const SortMode mode = (argc == 4 || byPath) && std::string(argv[1]) == "--mode"
                            ? ParseSortModeName(argv[2]).value_or(SortMode::Album)
                            : SortMode::Album;
  if (mode != SortMode::Artist && mode != SortMode::FileName) {
    std::fprintf(stderr, "usage: bench_floor --mode artist|filename [--paths] DIRECTORY\n");
    return 2;
  }
  const bool byArtist = mode == SortMode::Artist;
  const char* directory = argv[argc - 1];
  // Room for the folders, less a few descriptors for the files read and the listing.
  constexpr std::size_t kKeptForFiles = 64;
  const std::size_t spare = platform::SpareHandles();
  FloorOps ops(byPath, spare > kKeptForFiles ? spare - kKeptForFiles : 0);
  if (ops.OpenDirectory(directory) || (byPath && ::chdir(directory) != 0)) {
    std::perror(directory);
    return 2;
  }
  // Ordalo's own listing: one readdir pass, the entry types as the listing gives them.
  DirectoryScan scan;
  ScanDirectory(ops, scan);
  FolderIndex& folders = scan.folders;

  int moved = 0;
  int kept = 0;
  int unnamed = 0;
  Failures failures;
  for (const auto& name : scan.files) {
    std::error_code why;
    const std::optional<std::string> wanted =
        byArtist ? ArtistFolder(ops.DirectoryFd(), name.c_str(), why)
                 : DiskFolderName(FileNameKey(name, true));
    if (!wanted) {
      failures.Add(name, "reading its tags", why);
      continue;
    }
    if (wanted->empty()) {
      ++unnamed;
      continue;
    }
    const FolderIndex::Folder* resolved = folders.Resolve(*wanted, ops, &why);
    if (!resolved) {
      failures.Add(name, "making or opening the folder " + *wanted, why);
      continue;
    }
    const auto [folderFd, target] = ops.Target(resolved->name, name);
    if (::renameat2(ops.DirectoryFd(), name.c_str(), folderFd, target.c_str(), RENAME_NOREPLACE) ==
        0) {
      ++moved;
    } else if (errno == EEXIST) {
      ++kept;
    } else {
      failures.Add(name, "moving it into " + resolved->name,
                   std::error_code(errno, std::generic_category()));
    }
  }
  std::printf("%d of %zu moved, %d kept beside a file of the same name, %d without a folder\n",
              moved, scan.files.size(), kept, unnamed);
  if (failures.count) {
    std::fprintf(stderr, "bench_floor: %d files were not moved; the first, %s\n", failures.count,
                 failures.first.c_str());
    return 1;
  }
  return 0;
}
