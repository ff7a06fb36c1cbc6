// SPDX-License-Identifier: MIT
// Fixtures built in code: a self-deleting temporary directory, a 128-byte ID3v1 trailer
// builder, and snapshots that prove no file was lost, duplicated or changed.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_files {

namespace fs = std::filesystem;

// The file system the tests run on: Windows holds names without regard to letter case, keeps no
// FIFOs, sockets or devices in a folder, and refuses to rename a folder that another program
// holds open. Rows of the case tables that only one kind can show depend on this.
#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// A path from UTF-8 text. std::filesystem reads a plain string in the system's narrow encoding,
// which on Windows is the ANSI code page, never UTF-8; the tests' names are UTF-8.
fs::path Utf8Path(std::string_view utf8);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  // The path as typed into the directory field, without a final "/".
  std::string str() const { return path_.string(); }
  fs::path operator/(std::string_view name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Where the journals of the test program's runs go: a temporary state directory of its own,
// made at the program's start and set as XDG_STATE_HOME (LOCALAPPDATA on Windows), so that no
// test writes into the state directory of the user who runs it.
fs::path JournalDirectory();
// Sets the base of the state directory (XDG_STATE_HOME, LOCALAPPDATA on Windows) to `base` while
// it lives, then back to the test program's own.
class ScopedStateBase {
 public:
  explicit ScopedStateBase(const fs::path& base);
  ~ScopedStateBase();
  ScopedStateBase(const ScopedStateBase&) = delete;
  ScopedStateBase& operator=(const ScopedStateBase&) = delete;
};
// The state directory's base for a child that has become the user nobody (POSIX).
fs::path UnprivilegedStateHome();

// One ID3v1 trailer; fields are raw bytes, written as given and padded with `pad`.
struct Id3v1 {
  std::string header = "TAG";
  std::string title;
  std::string artist;
  std::string album;
  std::string year;
  std::string comment;
  std::uint8_t genre = 0;
  char pad = ' ';

  std::array<unsigned char, 128> Bytes() const;
};

// Writes `bodySize` bytes of MPEG-like filler, then the tag when one is given; `id3v2` holds
// the bytes of an ID3v2 tag to put before the filler. The filler depends on the name so that
// every file's bytes differ.
void WriteMp3(const fs::path& path, std::size_t bodySize, const Id3v1* tag = nullptr,
              std::string_view id3v2 = {});
void WriteFile(const fs::path& path, std::string_view bytes);
std::string ReadFile(const fs::path& path);

// Every regular file below a root: its path relative to the root ("/" between its parts on
// every system) and its bytes.
using Snapshot = std::map<std::string, std::string>;
Snapshot TakeSnapshot(const fs::path& root);

// Fails the current test unless every file of `before` exists exactly once in `after`, under
// the same file name and with the same bytes, and `after` holds no file that `before` lacked.
void ExpectNothingLost(const Snapshot& before, const Snapshot& after);

// Relative paths of a snapshot, sorted, for exact comparisons of where files went.
std::vector<std::string> Paths(const Snapshot& snapshot);

// ExpectNothingLost, and where each file went: one that lay directly in `chosen` (a path
// relative to the snapshots' root, as snapshots write it) stays there or lies directly in a
// folder directly inside it; every other file keeps its place.
void ExpectKeptInside(const Snapshot& before, const Snapshot& after, std::string_view chosen);

// Every entry below a root, of any kind, without following links: its relative path and its
// kind ('d' directory, 'f' file, 'l' link to a file, 'n' any other link, 'p' FIFO, 's' socket,
// 'c'/'b' device).
using EntryKinds = std::map<std::string, char>;
EntryKinds ListEntries(const fs::path& root);

}  // namespace testing_files
