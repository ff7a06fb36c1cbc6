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
// cheapest way to name them to the kernel without handles.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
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
  explicit FloorOps(bool byPath) : byPath_(byPath) {}
  int DirectoryFd() const { return byPath_ ? AT_FDCWD : Directory().handle.Native(); }
  int FolderFd(const std::string& name) const {
    const auto it = folders_.find(name);
    return it == folders_.end() ? -1 : it->second.handle.Native();
  }

  MakeDirResult MakeFolder(const std::string& name) override {
    if (::mkdirat(DirectoryFd(), name.c_str(), 0777) != 0) return MakeDirResult::Failed;
    return UseFolder(name) ? MakeDirResult::Created : MakeDirResult::Failed;
  }
  bool UseFolder(const std::string& name) override {
    if (byPath_ || folders_.contains(name)) return true;
    return !platform::OpenFolder(Directory(), name, folders_[name]);
  }
  std::error_code MoveIntoFolder(const std::string&, const std::string&) override { return {}; }
  void RemoveFolderIfEmpty(const std::string&) override {}

 private:
  bool byPath_;
  std::map<std::string, platform::Directory> folders_;
};

// The folder the artist mode names from the file's tags, or empty when they give none.
std::string ArtistFolder(int directoryFd, const char* name) {
  const int fd = ::openat(directoryFd, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  TagBytes bytes;
  TagReadResult result = TagReadResult::ReadError;
  if (::fstat(fd, &st) == 0) {
    const auto readAt = [fd](unsigned char* buffer, std::size_t count, long long offset) {
      return static_cast<long long>(::pread(fd, buffer, count, offset));
    };
    result = ReadTagBytes(readAt, st.st_size, true, bytes);
  }
  ::close(fd);
  if (result == TagReadResult::ReadError) return {};
  return TagModeFolderName(smTagArtist, FieldsOf(result, std::move(bytes)), true);
}

}  // namespace

int main(int argc, char** argv) {
  const bool byPath = argc == 5 && std::string(argv[3]) == "--paths";
  const SortMode mode = (argc == 4 || byPath) && std::string(argv[1]) == "--mode"
                            ? ParseSortModeName(argv[2]).value_or(smTagAlbum)
                            : smTagAlbum;
  if (mode != smTagArtist && mode != smFileName) {
    std::fprintf(stderr, "usage: bench_floor --mode artist|filename [--paths] DIRECTORY\n");
    return 2;
  }
  const bool byArtist = mode == smTagArtist;
  const char* directory = argv[argc - 1];
  FloorOps ops(byPath);
  if (ops.OpenDirectory(directory) || (byPath && ::chdir(directory) != 0)) {
    std::perror(directory);
    return 2;
  }
  // Ordalo's own listing: one readdir pass, the entry types as the listing gives them.
  DirectoryScan scan;
  ScanDirectory(ops, scan);
  FolderIndex& folders = scan.folders;

  int moved = 0;
  for (const auto& name : scan.files) {
    const std::string wanted = byArtist ? ArtistFolder(ops.DirectoryFd(), name.c_str())
                                        : DiskFolderName(FileNameKey(name, true));
    if (wanted.empty()) continue;
    const FolderIndex::Folder* resolved = folders.Resolve(wanted, ops);
    if (!resolved) continue;
    const std::string& folder = resolved->name;
    const bool done = byPath ? ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD,
                                           (folder + '/' + name).c_str(), RENAME_NOREPLACE) == 0
                             : ::renameat2(ops.DirectoryFd(), name.c_str(), ops.FolderFd(folder),
                                           name.c_str(), RENAME_NOREPLACE) == 0;
    moved += done;
  }
  std::printf("%d of %zu moved\n", moved, scan.files.size());
  return 0;
}
