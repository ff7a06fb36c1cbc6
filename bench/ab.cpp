// SPDX-License-Identifier: MIT
// Small per-file differences, measured so that the machine's drift cancels: in one process,
// file i of the directory is read by variant (i + round) mod k, so every variant meets every
// stretch of the run and every file. Reads only; nothing is moved.
//
//   bench_ab DIR [ROUNDS]   the tag read of each *.mp3 in DIR, three ways, µs per file
//   bench_ab --null [N]     the cost of a null system call (getppid), ns per call
//   bench_ab --lookups DIR [N]  a round trip to DIR's file system: N looks at missing names,
//                           each of which the kernel asks the file system about, µs per look
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The reads of one file's tag: the trailer and the first 4 KB, as the run makes them.
void ReadTag(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size <= 128) return;
  std::array<unsigned char, 4096> buffer;
  if (::pread(fd, buffer.data(), 128, st.st_size - 128) < 0) return;
  if (::pread(fd, buffer.data(), buffer.size(), 0) < 0) return;
}

constexpr int kVariants = 3;
constexpr const char* kNames[kVariants] = {
    "relative to the directory's descriptor (openat)",
    "by full path (open)",
    "relative, after a look at the name (fstatat + openat)",
};

void Variant(int variant, int dirFd, const std::string& dir, const std::string& name) {
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
  if (variant == 2) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  }
  const int fd = variant == 1 ? ::open((dir + "/" + name).c_str(), kFlags)
                              : ::openat(dirFd, name.c_str(), kFlags);
  if (fd < 0) return;
  ReadTag(fd);
  ::close(fd);
}

int NullCall(long calls) {
  const auto start = Clock::now();
  for (long i = 0; i < calls; ++i) ::syscall(SYS_getppid);
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  std::printf("null system call (getppid): %.1f ns per call over %ld calls\n", ns / calls, calls);
  return 0;
}

// On a share each look at a name not there is one request answered: what a round trip costs.
int Lookups(const std::string& dir, long looks) {
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    std::perror(dir.c_str());
    return 1;
  }
  struct stat st {};
  const auto start = Clock::now();
  for (long i = 0; i < looks; ++i) {
    const std::string name = "not-there-" + std::to_string(i);
    ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  }
  const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  ::close(dirFd);
  std::printf("round trip: %.1f us per look over %ld looks\n", us / looks, looks);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--null")
    return NullCall(args.size() > 1 ? std::stol(args[1]) : 10000000L);
  if (args.size() > 1 && args[0] == "--lookups")
    return Lookups(args[1], args.size() > 2 ? std::stol(args[2]) : 1000L);
  if (args.empty()) {
    std::fprintf(stderr,
                 "usage: bench_ab DIR [ROUNDS] | bench_ab --null [CALLS] | bench_ab --lookups DIR "
                 "[LOOKS]\n");
    return 2;
  }
  const std::string dir = args[0];
  const int rounds = args.size() > 1 ? std::stoi(args[1]) : 9;
  std::vector<std::string> names;
  if (DIR* listing = ::opendir(dir.c_str())) {
    while (const dirent* entry = ::readdir(listing)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && name.ends_with(".mp3")) names.push_back(name);
    }
    ::closedir(listing);
  }
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0 || names.empty()) {
    std::fprintf(stderr, "bench_ab: no *.mp3 in %s\n", dir.c_str());
    return 1;
  }
  // Per round and variant: the mean time per file.
  std::array<std::vector<double>, kVariants> means;
  for (int round = 0; round < rounds; ++round) {
    std::array<double, kVariants> total{};
    std::array<long, kVariants> count{};
    for (std::size_t i = 0; i < names.size(); ++i) {
      const int variant = static_cast<int>((i + static_cast<std::size_t>(round)) % kVariants);
      const auto start = Clock::now();
      Variant(variant, dirFd, dir, names[i]);
      total[variant] += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
      ++count[variant];
    }
    for (int v = 0; v < kVariants; ++v) means[v].push_back(total[v] / count[v]);
  }
  std::printf("%zu files, %d rounds; µs per file: median of the rounds (lowest - highest)\n",
              names.size(), rounds);
  for (int v = 0; v < kVariants; ++v) {
    std::vector<double> sorted = means[v];
    std::sort(sorted.begin(), sorted.end());
    std::printf("  %-56s %6.2f (%.2f - %.2f)\n", kNames[v], sorted[sorted.size() / 2],
                sorted.front(), sorted.back());
  }
  ::close(dirFd);
  return 0;
}
