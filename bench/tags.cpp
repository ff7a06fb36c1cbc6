// SPDX-License-Identifier: MIT
// Reads the artist, album and album artist of every file of a directory, as the sort run's
// readers do, or as TagLib does, and prints how long the reads took and what they found, so
// that bench/run.sh can put the two side by side on the same files.
//
//   bench_tags DIR           Ordalo's readers (one open and the reads of ReadTagBytes per file)
//   bench_tags_taglib DIR    TagLib's FileRef, without audio properties
//
// Prints "run: SECONDS s", "cpu: SECONDS s" and "found: N" (the files with an artist).
#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#ifdef ORDALO_BENCH_TAGLIB
#include <fileref.h>
#include <tag.h>
#include <tpropertymap.h>
#else
#include "FileSystem.h"
#include "TagRead.h"
#endif

namespace {

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// True when the file gave an artist; the three texts are read either way.
bool ReadOne(const std::string& path, const std::string& name) {
#ifdef ORDALO_BENCH_TAGLIB
  (void)name;
  TagLib::FileRef ref(path.c_str(), false);
  if (ref.isNull() || !ref.tag()) return false;
  const TagLib::PropertyMap map = ref.file()->properties();
  const bool albumArtist = map.contains("ALBUMARTIST");
  return !ref.tag()->artist().isEmpty() && (albumArtist || !ref.tag()->album().isEmpty());
#else
  using namespace ordalo;
  platform::ReadFile file;
  if (platform::OpenForReading(path, file)) return false;
  std::error_code error;
  const ReadAtFn readAt = [&](unsigned char* buffer, std::size_t count, long long offset) {
    return platform::ReadAt(file, buffer, count, offset, error);
  };
  TagBytes bytes;
  const TagReadResult result =
      ReadTagBytes(readAt, file.size, true, bytes, FormatOfName(name).value_or(AudioFormat::Mp3));
  return result != TagReadResult::ReadError && !bytes.id3v2.artist.empty();
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::string directory = argv[1];
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(directory.c_str())) {
    while (const dirent* entry = ::readdir(dir))
      if (entry->d_type == DT_REG) names.emplace_back(entry->d_name);
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  std::size_t found = 0;
  for (const std::string& name : names) found += ReadOne(directory + "/" + name, name) ? 1 : 0;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("run: %.4f s\ncpu: %.4f s\nfound: %zu\n", took.count(), CpuSeconds() - cpuStart,
              found);
  return 0;
}
