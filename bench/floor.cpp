// SPDX-License-Identifier: MIT
// The floor: the least a sort of one directory can cost on this machine. It lists the
// directory once, and for each regular *.mp3 opens it, reads its last 128 bytes and, with
// Ordalo's reader, the ID3v2 tag at its start, closes it, makes the folder the first time it
// is needed and renames the file into it without replacing anything. Folder names come from
// the same rules as Ordalo's, so that both runs leave the same tree and the benchmark can
// compare them file by file.
//
//   bench_floor --mode artist|filename DIRECTORY
//
// Paths are relative to the directory (the program changes into it), which is the cheapest
// way to name them to the kernel.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "FolderIndex.h"
#include "MP3Tag.h"
#include "NamingRules.h"
#include "PathRules.h"
#include "ScanDirectory.h"
#include "SortMode.h"
#include "SortRun.h"

using namespace ordalo;

namespace {

class RelativeMkdir : public FileOps {
 public:
  MakeDirResult MakeDirectory(const std::string& path) override {
    if (::mkdir(path.c_str(), 0777) == 0) return MakeDirResult::Created;
    return MakeDirResult::Failed;
  }
  std::error_code MoveNoReplace(const std::string&, const std::string&) override { return {}; }
};

// The folder the artist mode names from the file's tags, or empty when they give none.
std::string ArtistFolder(const char* name) {
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  std::array<unsigned char, kTagSize> block{};
  bool ok = ::fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(kTagSize) &&
            ::pread(fd, block.data(), block.size(), st.st_size - kTagSize) ==
                static_cast<ssize_t>(kTagSize);
  Id3v2Text id3v2;
  if (ok) {
    const auto readAt = [fd](unsigned char* buffer, std::size_t count, long long offset) {
      return static_cast<long long>(::pread(fd, buffer, count, offset));
    };
    ok = ReadId3v2(readAt, st.st_size, id3v2) != Id3v2Status::ReadError;
  }
  ::close(fd);
  if (!ok) return {};
  TID3Rec rec = ParseTagBlock(block);
  if (rec.Header != std::string_view("TAG")) ClearTag(rec);
  return TagModeFolderName(smTagArtist, id3v2, rec, true);
}

}  // namespace

int main(int argc, char** argv) {
  const auto mode = argc == 4 ? ParseSortModeName(argv[2]) : std::nullopt;
  if (argc != 4 || std::string(argv[1]) != "--mode" ||
      (mode != smTagArtist && mode != smFileName)) {
    std::fprintf(stderr, "usage: bench_floor --mode artist|filename DIRECTORY\n");
    return 2;
  }
  const bool byArtist = mode == smTagArtist;
  if (::chdir(argv[3]) != 0) {
    std::perror(argv[3]);
    return 2;
  }
  // Ordalo's own listing: one readdir pass, the entry types as the listing gives them.
  DirectoryScan scan = ScanDirectory("*.mp3");
  FolderIndex& folders = scan.folders;

  RelativeMkdir mkdirOnly;
  int moved = 0;
  for (const auto& path : scan.files) {
    const std::string wanted =
        byArtist ? ArtistFolder(path.c_str()) : DiskFolderName(FileNameKey(path, true));
    if (wanted.empty()) continue;
    const std::string folder = folders.Resolve("", wanted, mkdirOnly);
    if (folder.empty()) continue;
    const std::string target = folder + kPathSeparator + std::string(ExtractFileName(path));
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
      ++moved;
  }
  std::printf("%d of %zu moved\n", moved, scan.files.size());
  return 0;
}
