// SPDX-License-Identifier: MIT
// The look at a name (platform::LookAt), which asks Linux for everything but the access time
// (statx): for every kind of entry it tells the kind and the identity that a plain stat tells,
// so that a file looked at this way is the same file to the journal, the readers and the undo.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileSystem.h"
#include "TestFiles.h"

using namespace testing_files;
namespace platform = ordalo::platform;

namespace {

long long Nanoseconds(const timespec& time) {
  return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

// What the look told before it asked for less than everything: a stat of the entry itself and,
// for a link, of what it points to. The identity stays as it was given where nothing was found.
platform::EntryKind StatLook(int dir, const char* name, platform::FileIdentity& identity) {
  struct stat st {};
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? platform::EntryKind::Missing : platform::EntryKind::Other;
  platform::EntryKind kind = S_ISREG(st.st_mode)   ? platform::EntryKind::File
                             : S_ISDIR(st.st_mode) ? platform::EntryKind::Directory
                                                   : platform::EntryKind::Other;
  if (S_ISLNK(st.st_mode)) {
    struct stat target {};
    const bool found = ::fstatat(dir, name, &target, 0) == 0;
    kind = found && S_ISREG(target.st_mode) ? platform::EntryKind::LinkToFile
                                            : platform::EntryKind::Other;
    if (found) st = target;
  }
  identity = {static_cast<unsigned long long>(st.st_dev),
              static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
              Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
  return kind;
}

struct EntryCase {
  const char* what;
  const char* name;
  platform::EntryKind kind;
};

// One of each kind, made in `dir`: a file whose last write lies years back (its access time
// another moment again), links to it, to a folder and to nothing, a folder, a FIFO.
const EntryCase kEntries[] = {
    {"plain file", "song.mp3", platform::EntryKind::File},
    {"link to a file", "link.mp3", platform::EntryKind::LinkToFile},
    {"link to a folder", "folder link", platform::EntryKind::Other},
    {"link to nothing", "dangling.mp3", platform::EntryKind::Other},
    {"folder", "folder", platform::EntryKind::Directory},
    {"FIFO", "pipe.mp3", platform::EntryKind::Other},
    {"missing", "gone.mp3", platform::EntryKind::Missing},
};

void MakeEntries(const fs::path& dir) {
  WriteFile(dir / "song.mp3", std::string(1234, 's'));
  const timespec times[2] = {{1'500'000'000, 111}, {1'200'000'000, 222'000'333}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "song.mp3").c_str(), times, 0), 0);
  fs::create_symlink("song.mp3", dir / "link.mp3");
  fs::create_directory(dir / "folder");
  fs::create_directory_symlink("folder", dir / "folder link");
  fs::create_symlink("nowhere.mp3", dir / "dangling.mp3");
  ASSERT_EQ(::mkfifo((dir / "pipe.mp3").c_str(), 0600), 0);
}

TEST(Look, TellsWhatAStatTellsForEveryKindOfEntry) {
  const TempDir sandbox;
  MakeEntries(sandbox.path());
  struct statx probe {};
  if (::statx(AT_FDCWD, sandbox.str().c_str(), 0, STATX_BASIC_STATS, &probe) != 0 &&
      errno == ENOSYS)
    GTEST_SKIP() << "this system has no statx: the look is the stat itself";
  platform::Directory dir;
  ASSERT_FALSE(platform::OpenDirectory(sandbox.str(), dir));
  for (const EntryCase& entry : kEntries) {
    SCOPED_TRACE(entry.what);
    platform::FileIdentity looked, stated;
    const platform::EntryKind kind = platform::LookAt(dir, entry.name, &looked);
    EXPECT_EQ(kind, entry.kind);
    EXPECT_EQ(StatLook(dir.handle.Native(), entry.name, stated), entry.kind);
    EXPECT_EQ(looked.device, stated.device);
    EXPECT_EQ(looked.index, stated.index);
    EXPECT_EQ(looked.size, stated.size);
    EXPECT_EQ(looked.written, stated.written);
    EXPECT_EQ(looked.changed, stated.changed);
    // The kind alone, without an identity asked for, is the same.
    EXPECT_EQ(platform::LookAt(dir, entry.name), entry.kind);
  }
  // The file's own times, as set: the last write is not the access or the change.
  platform::FileIdentity song;
  ASSERT_EQ(platform::LookAt(dir, "song.mp3", &song), platform::EntryKind::File);
  EXPECT_EQ(song.written, 1'200'000'000LL * 1'000'000'000LL + 222'000'333);
  EXPECT_EQ(song.size, 1234);
  EXPECT_NE(song.changed, song.written);
}

}  // namespace
#endif
