// SPDX-License-Identifier: MIT
// Entries that are not files, found by the listing or put in a file's place between the
// listing and its turn: the run leaves them where they are, counts what it cannot sort, and
// never hangs on them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "ChildProcess.h"
#include "FaultyTag.h"
#include "HookedOps.h"
#include "SortSandbox.h"

using namespace testing_files;

namespace {

// Puts something that is not a file at `at`. False when this machine refuses to make it.
using Maker = bool (*)(const fs::path& at, const fs::path& subDirectory);

bool MakeDirectoryWithFiles(const fs::path& at, const fs::path&) {
  fs::create_directory(at);
  WriteMp3(at / "inner.mp3", 300);
  WriteMp3(at / "Abba - deep.mp3", 300);
  return true;
}
#ifndef _WIN32  // none of these exists on Windows, and a link needs a privilege there
bool MakeFifo(const fs::path& at, const fs::path&) {
  return ::mkfifo(at.c_str(), 0644) == 0;
}
bool MakeSocket(const fs::path& at, const fs::path&) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (at.string().size() >= sizeof address.sun_path) return false;
  at.string().copy(address.sun_path, sizeof address.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const bool made =
      fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);  // the socket's entry stays
  return made;
}
bool MakeDevice(const fs::path& at, const fs::path&) {
  return ::mknod(at.c_str(), S_IFCHR | 0644, ::makedev(1, 3)) == 0;  // like /dev/null
}
bool MakeDanglingLink(const fs::path& at, const fs::path&) {
  fs::create_symlink("nowhere.mp3", at);
  return true;
}
bool MakeLinkToDirectory(const fs::path& at, const fs::path& subDirectory) {
  fs::create_directory_symlink(subDirectory, at);
  return true;
}
bool MakeLinkToFifo(const fs::path& at, const fs::path& subDirectory) {
  if (::mkfifo((subDirectory / "pipe").c_str(), 0644) != 0) return false;
  fs::create_symlink(fs::absolute(subDirectory / "pipe"), at);
  return true;
}
#endif
struct Entry {
  const char* what;
  Maker make;
  char kind;  // as ListEntries names it; '-' for nothing at all
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << e.what;
}

const Entry kNotFiles[] = {
    {"directory", MakeDirectoryWithFiles, 'd'},
#ifndef _WIN32
    {"FIFO", MakeFifo, 'p'},
    {"socket", MakeSocket, 's'},
    {"device", MakeDevice, 'c'},
    {"dangling link", MakeDanglingLink, 'n'},
    {"link to a directory", MakeLinkToDirectory, 'n'},
    {"link to a FIFO", MakeLinkToFifo, 'n'},
#endif
};

char KindAt(const fs::path& path) {
  const EntryKinds all = ListEntries(path.parent_path());
  const auto it = all.find(path.filename().string());
  return it == all.end() ? '-' : it->second;
}

// Two files, a sub-directory with a file of its own, and a place outside the chosen
// directory where another program puts a file it takes away.
template <typename Param>
class TwoFiles : public SortSandbox, public testing::WithParamInterface<Param> {
 protected:
  fs::path victim = music / "Abba - Gold.mp3";

  void SetUp() override {
    SortSandbox::SetUp();
    fs::create_directory(music / "Sub");
    WriteMp3(music / "Sub" / "Queen - deep.mp3", 300);
    fs::create_directory(sandbox / "aside");
    Mp3("Abba - Gold.mp3", "Abba", "Abba");
    Mp3("Toto - Africa.mp3", "Toto", "Toto");
  }

  SystemFileOps ops_;

  void TakeAway() { fs::rename(victim, sandbox / "aside" / victim.filename()); }

  // At the first file's turn, after the listing, another program puts `entry` in the
  // victim's place; `made` tells whether this machine let it.
  void SwapAtFirstTurn(ScriptedFrontEnd& fe, const Entry& entry, bool& made) {
    fe.onEvents = [this, &entry, &made](int position) {
      if (position != 1) return;
      TakeAway();
      made = entry.make(victim, music / "Sub");
    };
  }
};

using NotAFile = TwoFiles<std::tuple<Entry, SortMode>>;

std::string EntryName(const Entry& entry) {
  return Identifier(entry.what);
}

std::string CaseName(const testing::TestParamInfo<std::tuple<Entry, SortMode>>& info) {
  return EntryName(std::get<0>(info.param)) + "_" + ModeName(std::get<1>(info.param));
}

// Another program swaps the file for something else after the listing, before its turn.
TEST_P(NotAFile, PutInAFilesPlaceBeforeItsTurnIsLeftAloneAndCounted) {
  const auto& [entry, mode] = GetParam();
  auto fe = FrontEnd(mode);
  bool made = true;
  SwapAtFirstTurn(fe, entry, made);
  const RunResult outcome = RunChecked(fe);
  if (!made) GTEST_SKIP() << "this machine refuses to make a " << entry.what;

  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.fileCount, 2);
  EXPECT_EQ(outcome.notSortedCount, 1);
  EXPECT_EQ(KindAt(victim), entry.kind);
  EXPECT_FALSE(fs::exists(music / "Abba")) << "a folder was made for a file that is gone";
  EXPECT_TRUE(fs::exists(music / "Toto" / "Toto - Africa.mp3"));
  for (const auto& r : fe.reports) {
    if (r.path == victim.string()) {
      EXPECT_NE(r.outcome, FileOutcome::Moved);
    }
  }
}

// Found by the listing: never in the file list, never opened, never moved.
TEST_P(NotAFile, FoundByTheListingIsSkipped) {
  const auto& [entry, mode] = GetParam();
  const fs::path odd = music / "Odd - Entry.mp3";
  if (!entry.make(odd, music / "Sub"))
    GTEST_SKIP() << "this machine refuses to make a " << entry.what;
  auto fe = FrontEnd(mode);
  const RunResult outcome = RunChecked(fe);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.fileCount, 2);
  EXPECT_EQ(outcome.notSortedCount, 0);
  EXPECT_EQ(KindAt(odd), entry.kind);
  EXPECT_FALSE(fs::exists(music / "Odd"));
}

INSTANTIATE_TEST_SUITE_P(Entries, NotAFile,
                         testing::Combine(testing::ValuesIn(kNotFiles),
                                          testing::ValuesIn(kEveryMode)),
                         CaseName);

using NotAFileDryRun = TwoFiles<Entry>;

// The dry run asks the same question at the same moment, so it predicts the skip.
TEST_P(NotAFileDryRun, PredictsTheSkipAndChangesNothing) {
  const Entry& entry = GetParam();
  auto fe = FrontEnd(SortMode::FileName);
  bool made = true;
  SwapAtFirstTurn(fe, entry, made);
  DryRunFileOps ops;
  RunSort(fe, ops, tag);
  if (!made) GTEST_SKIP() << "this machine refuses to make a " << entry.what;
  ASSERT_EQ(fe.reports.size(), 2u);
  for (const auto& r : fe.reports)
    EXPECT_EQ(r.outcome, r.path == victim.string() ? FileOutcome::MoveFailed : FileOutcome::Moved);
  EXPECT_EQ(KindAt(victim), entry.kind);
  EXPECT_FALSE(fs::exists(music / "Toto")) << "the dry run changed something";
}

class TagOfNotAFile : public testing::TestWithParam<Entry> {};

// The tag reader on its own: such an entry counts as no file, and nothing is read from it.
// It is opened without blocking and looked at through the open file, so nothing can be
// swapped in between the look and the read.
TEST_P(TagOfNotAFile, CountsAsAMissingFileWithoutOpeningIt) {
  TempDir dir;
  fs::create_directory(dir / "Sub");
  const fs::path odd = dir / "Odd.mp3";
  if (!GetParam().make(odd, dir / "Sub")) GTEST_SKIP() << "cannot make a " << GetParam().what;
  FaultyTag tag;
  {
    const ScopedHangLimit limit(kHangSeconds);
    tag.SetFilename(odd.string());
  }
  EXPECT_EQ(tag.reads, 0);
  EXPECT_EQ(tag.Error(), kErrFileMissing);
  EXPECT_FALSE(tag.Valid());
}

INSTANTIATE_TEST_SUITE_P(Entries, TagOfNotAFile, testing::ValuesIn(kNotFiles),
                         [](const auto& info) { return EntryName(info.param); });

INSTANTIATE_TEST_SUITE_P(Entries, NotAFileDryRun, testing::ValuesIn(kNotFiles),
                         [](const auto& info) { return EntryName(info.param); });

using VanishedFile = TwoFiles<SortMode>;

// Someone else moves the file away after the listing, before its turn.
TEST_P(VanishedFile, IsCountedAndNoFolderIsMadeForIt) {
  auto fe = FrontEnd(GetParam());
  fe.onEvents = [&](int position) {
    if (position == 1) TakeAway();
  };
  const RunResult outcome = RunChecked(fe);
  EXPECT_EQ(outcome.notSortedCount, 1);
  EXPECT_FALSE(fs::exists(music / "Abba"));
  EXPECT_TRUE(fs::exists(music / "Toto" / "Toto - Africa.mp3"));
}

INSTANTIATE_TEST_SUITE_P(Modes, VanishedFile, testing::ValuesIn(kEveryMode),
                         [](const auto& info) { return ModeName(info.param); });

using VanishedAtTheTagRead = TwoFiles<SortMode>;

// Someone else moves the file away in the moment between the run's look at it and the tag
// reader's open: the file counts as not sorted and the run goes on, no error. On Windows the run
// holds the file from its turn to its move, so that the other program's rename is refused there
// and the file is sorted.
TEST_P(VanishedAtTheTagRead, IsCountedAndTheRunGoesOn) {
  auto fe = FrontEnd(GetParam());
  std::error_code refused;
  tag.onOpen = [&](int, const std::string& path) {
    if (path == victim.string()) fs::rename(victim, sandbox / "aside" / victim.filename(), refused);
  };
  const Snapshot before = TakeSnapshot(sandbox.path());
  const RunResult result = RunSort(fe, ops_, tag);
  ExpectNothingLost(before, TakeSnapshot(sandbox.path()));
  EXPECT_EQ(result.end, RunEnd::Finished) << result.error;
  EXPECT_EQ(bool(refused), kWindows) << refused.message();
  EXPECT_EQ(result.notSortedCount, kWindows ? 0 : 1);
  EXPECT_EQ(fs::exists(music / "Abba" / victim.filename()), kWindows);
  EXPECT_TRUE(fs::exists(music / "Toto" / "Toto - Africa.mp3"));
}

INSTANTIATE_TEST_SUITE_P(TagModes, VanishedAtTheTagRead,
                         testing::Values(SortMode::Artist, SortMode::Album),
                         [](const auto& info) { return ModeName(info.param); });

#ifndef _WIN32
using SwappedWhileRead = TwoFiles<std::tuple<Entry, int>>;

// Another program puts something that is not a file in a file's place just as its tag is read:
// by a reader ahead of the file's turn, or (one job) at the turn. Nothing waits on it, nothing
// reads it, it stays where it was put and is counted, and the other file is sorted.
TEST_P(SwappedWhileRead, IsNeverReadAndIsCounted) {
  const auto& [entry, readers] = GetParam();
  const std::string name = victim.filename().string();
  const auto runThread = std::this_thread::get_id();
  std::atomic<bool> swapped = false, made = false, byAReader = false;
  HookedOps ops;
  ops.onOpen = [&](const std::string& opened, platform::ReadFile& out,
                   const HookedOps::Open& open) {
    if (opened == name && !swapped.exchange(true)) {
      TakeAway();
      made = entry.make(victim, music / "Sub");
      byAReader = std::this_thread::get_id() != runThread;
    }
    return open(out);
  };
  jobs = readers;
  auto fe = FrontEnd(SortMode::Artist);
  const Snapshot before = TakeSnapshot(sandbox.path());
  RunResult outcome;
  {
    const ScopedHangLimit limit(kHangSeconds);
    outcome = RunSort(fe, ops, tag, jobs);
  }
  if (!made) GTEST_SKIP() << "this machine refuses to make a " << entry.what;
  ExpectNothingLost(before, TakeSnapshot(sandbox.path()));
  EXPECT_EQ(byAReader, readers != 1);
  EXPECT_EQ(outcome.end, RunEnd::Finished) << outcome.error;
  EXPECT_EQ(outcome.notSortedCount, 1);
  EXPECT_EQ(KindAt(victim), entry.kind);
  EXPECT_FALSE(fs::exists(music / "Abba")) << "a folder was made for a file that is gone";
  EXPECT_TRUE(fs::exists(music / "Toto" / "Toto - Africa.mp3"));
}

// The directory is left out: the files it brings would be new files in the snapshot.
INSTANTIATE_TEST_SUITE_P(Entries, SwappedWhileRead,
                         testing::Combine(testing::ValuesIn(std::begin(kNotFiles) + 1,
                                                            std::end(kNotFiles)),
                                          testing::Values(1, 4)),
                         [](const auto& info) {
                           return EntryName(std::get<0>(info.param)) + "_" +
                                  std::to_string(std::get<1>(info.param)) + "Jobs";
                         });
#endif

}  // namespace
