// SPDX-License-Identifier: MIT
// The floor: the least a sort of one directory can cost on this machine. It lists the
// directory once, and for each regular *.mp3 opens it, reads its last 128 bytes, closes it,
// makes the folder the first time it is needed and renames the file into it without replacing
// anything. Folder names come from the same text rules as Ordalo's, so that both runs leave
// the same tree and the benchmark can compare them file by file.
//
//   bench_floor --mode artist|filename DIRECTORY
//
// Paths are relative to the directory (the program changes into it), which is the cheapest
// way to name them to the kernel.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "CollectFiles.h"
#include "FolderIndex.h"
#include "NamingRules.h"

namespace {

class RelativeMkdir : public FileOps {
 public:
  MakeDirResult MakeDirectory(const std::string& path) override {
    if (::mkdir(path.c_str(), 0777) == 0) return MakeDirResult::Created;
    return MakeDirResult::Failed;
  }
  std::error_code MoveNoReplace(const std::string&, const std::string&) override { return {}; }
};

// The artist of the tag, or empty when the file has none.
std::string TagArtist(const char* name) {
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  std::array<unsigned char, kTagSize> block{};
  bool ok = ::fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(kTagSize) &&
            ::pread(fd, block.data(), block.size(), st.st_size - kTagSize) ==
                static_cast<ssize_t>(kTagSize);
  ::close(fd);
  if (!ok) return {};
  const TID3Rec rec = ParseTagBlock(block);
  return rec.Header == std::string_view("TAG") ? rec.Artist.str() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[1]) != "--mode" ||
      (std::string(argv[2]) != "artist" && std::string(argv[2]) != "filename")) {
    std::fprintf(stderr, "usage: bench_floor --mode artist|filename DIRECTORY\n");
    return 2;
  }
  const bool byArtist = std::string(argv[2]) == "artist";
  if (::chdir(argv[3]) != 0) {
    std::perror(argv[3]);
    return 2;
  }
  DIR* dir = ::opendir(".");
  if (!dir) return 2;
  std::vector<std::string> files;
  FolderIndex folders;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = entry->d_type;
    bool regular = type == DT_REG;
    if (type == DT_UNKNOWN || type == DT_LNK) {
      struct stat st {};
      if (::fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISDIR(st.st_mode))
        type = DT_DIR;
      regular = ::stat(entry->d_name, &st) == 0 && S_ISREG(st.st_mode);
    }
    if (type != DT_DIR && regular && MatchesWildcard(name, "*.mp3")) {
      files.emplace_back(name);
    } else {
      folders.AddExisting(std::string(name), type == DT_DIR);
    }
  }
  ::closedir(dir);

  RelativeMkdir mkdirOnly;
  int moved = 0;
  for (const auto& name : files) {
    const std::string wanted = byArtist ? TagFolderName(TagArtist(name.c_str()), true)
                                        : DiskFolderName(FileNameKey(name, true));
    if (wanted.empty()) continue;
    const std::string folder = folders.Resolve("", wanted, mkdirOnly);
    if (folder.empty()) continue;
    const std::string target = folder + "/" + name;
    if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
      ++moved;
  }
  std::printf("%d of %zu moved\n", moved, files.size());
  return 0;
}
