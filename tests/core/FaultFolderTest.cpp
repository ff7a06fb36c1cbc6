// SPDX-License-Identifier: MIT
// Faults at the target: the folder's place is taken, the folder already holds the file's name,
// the directory or the folder is read-only, a folder cannot be made, the disk is full.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "ChildProcess.h"
#include "HookedOps.h"
#include "ScopedMount.h"
#include "SortSandbox.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace testing_files;

namespace {

const FileReport& ReportFor(const ScriptedFrontEnd& fe, const fs::path& path) {
  const auto it = std::find_if(fe.reports.begin(), fe.reports.end(),
                               [&](const FileReport& r) { return r.path == path.string(); });
  if (it == fe.reports.end()) throw std::runtime_error("no report for " + path.string());
  return *it;
}

// What stands in the way of "Abba - Waterloo.mp3", whose name, artist and album all say Abba.
struct Obstacle {
  const char* what;
  void (*make)(const fs::path& music, const fs::path& outside);
  FileOutcome outcome;
  // The listing is read once: a case variant that appears later is another name on a
  // case-sensitive file system, and the file gets a folder of its own; on Windows it is the
  // same name still.
  FileOutcome outcomeAfterListing;
};

void PrintTo(const Obstacle& o, std::ostream* os) {
  *os << o.what;
}

const Obstacle kObstacles[] = {
    {"folder holds a file of the name",
     [](const fs::path& m, const fs::path&) {
       fs::create_directory(m / "Abba");
       WriteFile(m / "Abba" / "Abba - Waterloo.mp3", "the older copy");
     },
     FileOutcome::TargetExists, FileOutcome::TargetExists},
    {"case variant folder holds a file of the name",
     [](const fs::path& m, const fs::path&) {
       fs::create_directory(m / "aBBA");
       WriteFile(m / "aBBA" / "Abba - Waterloo.mp3", "the older copy");
     },
     FileOutcome::TargetExists, kWindows ? FileOutcome::TargetExists : FileOutcome::Moved},
    {"folder holds a directory of the name",
     [](const fs::path& m, const fs::path&) {
       fs::create_directories(m / "Abba" / "Abba - Waterloo.mp3");
       WriteFile(m / "Abba" / "Abba - Waterloo.mp3" / "inside", "kept");
     },
     FileOutcome::TargetExists, FileOutcome::TargetExists},
#ifndef _WIN32  // links need a privilege on Windows; case variants are one name there
    {"folder holds a dangling link of the name",
     [](const fs::path& m, const fs::path&) {
       fs::create_directory(m / "Abba");
       fs::create_symlink("nowhere", m / "Abba" / "Abba - Waterloo.mp3");
     },
     FileOutcome::TargetExists, FileOutcome::TargetExists},
    {"the exact spelling beside case variants that hold the file",
     [](const fs::path& m, const fs::path&) {
       // Every other spelling of "Abba" holds the file's name; only the exact one takes it.
       for (int bits = 0; bits < 16; ++bits) {
         std::string name = "abba";
         for (int i = 0; i < 4; ++i)
           if (bits & (1 << i)) name[i] = static_cast<char>(name[i] - 'a' + 'A');
         fs::create_directory(m / name);
         if (name != "Abba") fs::create_directory(m / name / "Abba - Waterloo.mp3");
       }
     },
     FileOutcome::Moved, FileOutcome::Moved},
#endif
    {"a file has the folder's name",
     [](const fs::path& m, const fs::path&) { WriteFile(m / "Abba", "not a folder"); },
     FileOutcome::FolderBlocked, FileOutcome::FolderBlocked},
    {"a file has a case variant of the folder's name",
     [](const fs::path& m, const fs::path&) { WriteFile(m / "ABBA", "not a folder"); },
     FileOutcome::FolderBlocked, kWindows ? FileOutcome::FolderBlocked : FileOutcome::Moved},
#ifndef _WIN32  // Windows has no FIFOs, and a link needs a privilege there
    {"a link to a directory outside has the folder's name",
     [](const fs::path& m, const fs::path& outside) {
       fs::create_directory_symlink(outside, m / "Abba");
     },
     FileOutcome::FolderBlocked, FileOutcome::FolderBlocked},
    {"a dangling link has the folder's name",
     [](const fs::path& m, const fs::path&) { fs::create_symlink("nowhere", m / "Abba"); },
     FileOutcome::FolderBlocked, FileOutcome::FolderBlocked},
    {"a FIFO has the folder's name",
     [](const fs::path& m, const fs::path&) { ::mkfifo((m / "Abba").c_str(), 0644); },
     FileOutcome::FolderBlocked, FileOutcome::FolderBlocked},
#endif
};

class InTheWay : public SortSandbox,
                 public testing::WithParamInterface<std::tuple<Obstacle, SortMode, bool>> {};

// Whatever is in the way, both it and the file stay untouched, the file counts as not sorted
// and the run goes on with the next file. The obstacle may also appear after the listing.
TEST_P(InTheWay, LeavesBothUntouchedAndTheRunGoesOn) {
  const auto& [obstacle, mode, afterListing] = GetParam();
  const fs::path outside = sandbox / "outside";
  fs::create_directory(outside);
  Mp3("Abba - Waterloo.mp3", "Abba", "Abba");
  Mp3("Toto - Africa.mp3", "Toto", "Toto");
  auto fe = FrontEnd(mode);
  if (afterListing) {
    fe.onEvents = [&](int position) {
      if (position == 1) obstacle.make(music, outside);
    };
  } else {
    obstacle.make(music, outside);
  }
  const RunResult outcome = RunChecked(fe);
  const FileOutcome expected = afterListing ? obstacle.outcomeAfterListing : obstacle.outcome;
  EXPECT_EQ(outcome.fileCount, 2);
  EXPECT_EQ(outcome.notSortedCount, expected == FileOutcome::Moved ? 0 : 1);
  const FileReport report = ReportFor(fe, music / "Abba - Waterloo.mp3");
  EXPECT_EQ(report.outcome, expected);
  // A blocked folder says what the system found in its place; a file of the same name in the
  // folder is reason enough on its own.
  EXPECT_EQ(static_cast<bool>(report.reason), expected == FileOutcome::FolderBlocked)
      << report.reason.message();
  if (expected == FileOutcome::FolderBlocked) {
    EXPECT_EQ(report.folder, "Abba");
  }
  EXPECT_TRUE(fs::exists(music / "Toto" / "Toto - Africa.mp3"));
  EXPECT_TRUE(fs::is_empty(outside));
}

std::string ObstacleCaseName(
    const testing::TestParamInfo<std::tuple<Obstacle, SortMode, bool>>& info) {
  return Identifier(std::get<0>(info.param).what) + "_" + ModeName(std::get<1>(info.param)) +
         (std::get<2>(info.param) ? "_AfterListing" : "");
}

INSTANTIATE_TEST_SUITE_P(Obstacles, InTheWay,
                         testing::Combine(testing::ValuesIn(kObstacles),
                                          testing::ValuesIn(kEveryMode), testing::Bool()),
                         ObstacleCaseName);

// A directory or folder that refuses changes, made so in one of the ways a user meets it.
enum class ReadOnlyWay { DirectoryByRights, FolderByRights, DirectoryMount, FolderMount, NoMkdir };

struct ReadOnlyCase {
  const char* what;
  ReadOnlyWay way;
  bool abbaSorted;  // needs a new folder
  bool totoSorted;  // goes into the existing folder "Toto"
  // The system's reason each file that stays is given; none where the seam refuses a folder.
  std::optional<std::errc> why;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
  *os << c.what;
}

const ReadOnlyCase kReadOnly[] = {
    {"directory without write rights", ReadOnlyWay::DirectoryByRights, false, false,
     std::errc::permission_denied},
    {"target folder without write rights", ReadOnlyWay::FolderByRights, true, false,
     std::errc::permission_denied},
    {"directory on a read-only file system", ReadOnlyWay::DirectoryMount, false, false,
     std::errc::read_only_file_system},
    // A move never copies: the mount is another file system to the rename.
    {"target folder on a read-only mount", ReadOnlyWay::FolderMount, true, false,
     std::errc::cross_device_link},
    {"folder cannot be made", ReadOnlyWay::NoMkdir, false, true, std::nullopt},
};

// Folder creation fails the way it does for a name the file system refuses.
class NoMkdirOps : public SystemFileOps {
 public:
  MakeDirResult MakeFolder(const std::string&) override { return MakeDirResult::Failed; }
};

class ReadOnly : public SortSandbox,
                 public testing::WithParamInterface<std::tuple<ReadOnlyCase, SortMode>> {
 protected:
  void Fill() {
    Mp3("Abba - Waterloo.mp3", "Abba", "Abba");
    Mp3("Toto - Africa.mp3", "Toto", "Toto");
    fs::create_directory(music / "Toto");
    WriteMp3(music / "Toto" / "Toto - Rosanna.mp3", 300);
  }
};

TEST_P(ReadOnly, WhatCannotMoveStaysAndIsCounted) {
  const auto& [c, mode] = GetParam();
  std::optional<ScopedMount> mount;
  bool unprivileged = false;
  switch (c.way) {
    case ReadOnlyWay::DirectoryByRights:
    case ReadOnlyWay::FolderByRights:
      Fill();
      if (!PrepareUnprivileged()) GTEST_SKIP() << kWhyNoUnprivilegedChild;
      fs::permissions(c.way == ReadOnlyWay::DirectoryByRights ? music : music / "Toto",
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
      unprivileged = true;
      break;
    case ReadOnlyWay::DirectoryMount:
      mount.emplace(ScopedMount::Tmpfs(music, "size=1m"));
      if (!mount->ok()) GTEST_SKIP() << mount->why();
      Fill();
      if (!mount->MakeReadOnly()) GTEST_SKIP() << mount->why();
      break;
    case ReadOnlyWay::FolderMount:
      Fill();
      mount.emplace(ScopedMount::Bind(music / "Toto"));
      if (!mount->ok() || !mount->MakeReadOnly()) GTEST_SKIP() << mount->why();
      break;
    case ReadOnlyWay::NoMkdir:
      Fill();
      break;
  }
  NoMkdirOps noMkdir;
  SystemFileOps system;
  FileOps& ops = c.way == ReadOnlyWay::NoMkdir ? static_cast<FileOps&>(noMkdir) : system;
  auto fe = FrontEnd(mode);
  const RunResult outcome = RunChecked(fe, ops, unprivileged);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.end, RunEnd::Finished);
  EXPECT_EQ(outcome.fileCount, 2);
  EXPECT_EQ(outcome.notSortedCount, !c.abbaSorted + !c.totoSorted);
  EXPECT_EQ(fs::exists(music / "Abba - Waterloo.mp3"), !c.abbaSorted);
  EXPECT_EQ(fs::exists(music / "Toto - Africa.mp3"), !c.totoSorted);
  if (!c.abbaSorted) {
    EXPECT_FALSE(fs::exists(music / "Abba"));
  }
  for (const auto& r : fe.reports) {
    if (r.outcome == FileOutcome::Moved) continue;
    const std::error_code why = c.why ? std::make_error_code(*c.why) : std::error_code();
    EXPECT_EQ(r.reason, why) << r.path << ": " << r.reason.message();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReadOnly, testing::Combine(testing::ValuesIn(kReadOnly), testing::ValuesIn(kEveryMode)),
    [](const auto& info) {
      return Identifier(std::get<0>(info.param).what) + "_" + ModeName(std::get<1>(info.param));
    });

class FullDisk : public SortSandbox, public testing::WithParamInterface<SortMode> {};

// A small tmpfs whose data and inodes are used up: no new folder can be made beyond the few
// inodes left, while renames into existing folders still work.
TEST_P(FullDisk, FilesWhoseFolderCannotBeMadeStayAndAreCounted) {
  constexpr int kBands = 5;
  // Root, the folder "Band9", six files, the filler, and two inodes to spare.
  auto mount =
      ScopedMount::Tmpfs(music, "size=256k,nr_inodes=" + std::to_string(1 + 1 + 6 + 1 + 2));
  if (!mount.ok()) GTEST_SKIP() << mount.why();
  for (int i = 0; i < kBands; ++i) {
    const std::string band = "Band" + std::to_string(i);
    Mp3(band + " - Song.mp3", band, band);
  }
  fs::create_directory(music / "Band9");
  Mp3("Band9 - Song.mp3", "Band9", "Band9");
  {
    std::ofstream filler(music / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }
  ScopedMount::Space left;
  ASSERT_TRUE(mount.SpaceLeft(left));
  const int spareInodes = static_cast<int>(left.inodes);
  ASSERT_LT(spareInodes, kBands) << "the disk is not full enough to matter";
  ASSERT_LT(left.blocks, 2u) << "the filler did not fill the disk";

  auto fe = FrontEnd(GetParam());
  const RunResult outcome = RunChecked(fe);
  EXPECT_EQ(outcome.fileCount, kBands + 1);
  EXPECT_EQ(outcome.notSortedCount, kBands - spareInodes);
  EXPECT_TRUE(fs::exists(music / "Band9" / "Band9 - Song.mp3"));
  for (const auto& r : fe.reports) {
    EXPECT_TRUE(r.outcome == FileOutcome::Moved || r.outcome == FileOutcome::FolderBlocked)
        << r.path;
    if (r.outcome == FileOutcome::FolderBlocked) {
      EXPECT_EQ(r.reason, std::errc::no_space_on_device) << r.reason.message();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, FullDisk, testing::ValuesIn(kEveryMode),
                         [](const auto& info) { return ModeName(info.param); });

// Another program puts a link to a directory outside in the place of a folder the run uses: right
// after the run made it (through the seam, so the moment is exact), or after the run's first
// move into it. The run holds its folders open, so no move follows the link; on Windows the
// folder cannot even be renamed or removed while the run holds it.
// A run holds only so many folders open; one it has let go of is opened again by its name, and
// must then still be the same directory.
enum class SwapMoment { RightAfterMaking, AfterTheFirstMove };

struct FolderSwap {
  const char* what;
  SwapMoment moment;
  bool keepsFolder;               // the folder was moved aside inside the directory, not removed
  bool letGo = false;             // the run let go of the folder before the swap
  bool directoryInPlace = false;  // another real directory takes its name, not a link
};

void PrintTo(const FolderSwap& s, std::ostream* os) {
  *os << s.what;
}

const FolderSwap kFolderSwaps[] = {
    {"removed right after it was made", SwapMoment::RightAfterMaking, false},
    {"moved aside right after it was made", SwapMoment::RightAfterMaking, true},
    {"moved aside after the first move into it", SwapMoment::AfterTheFirstMove, true},
    {"removed right after it was made and let go", SwapMoment::RightAfterMaking, false, true},
    {"moved aside after the first move into it and let go", SwapMoment::AfterTheFirstMove, true,
     true},
    {"replaced by another directory after the first move and let go", SwapMoment::AfterTheFirstMove,
     true, true, true},
};

class SwappingOps : public SystemFileOps {
 public:
  explicit SwappingOps(std::size_t heldFolders) : SystemFileOps(heldFolders) {}
  std::function<void(const std::string&)> afterMaking;
  MakeDirResult MakeFolder(const std::string& name) override {
    const MakeDirResult made = SystemFileOps::MakeFolder(name);
    if (afterMaking) afterMaking(name);
    return made;
  }
};

class FolderSwapped : public SortSandbox,
                      public testing::WithParamInterface<std::tuple<FolderSwap, SortMode>> {};

TEST_P(FolderSwapped, NoMoveFollowsTheLinkOutside) {
  const auto& [swap, mode] = GetParam();
  if (kWindows && swap.letGo && !swap.directoryInPlace)
    GTEST_SKIP() << "a link on Windows needs a privilege that a user's run lacks";
  const fs::path outside = sandbox / "outside";
  fs::create_directory(outside);
  Mp3("Abba - One.mp3", "Abba", "Abba");
  Mp3("Abba - Two.mp3", "Abba", "Abba");
  Mp3("Toto - Three.mp3", "Toto", "Toto");
  // Holding one folder, the run lets go of the last when it holds this one.
  if (swap.letGo) fs::create_directory(music / "Other");
  SwappingOps ops(swap.letGo ? 1 : HandleBudget());
  bool swapped = false;
  bool refused = false;  // the folder could be neither renamed nor removed
  auto putLinkInPlace = [&] {
    if (swapped) return;
    swapped = true;
    if (swap.letGo) {
      ASSERT_TRUE(ops.UseFolder("Other"));
    }
    std::error_code error;
    if (swap.keepsFolder)
      fs::rename(music / "Abba", music / "Aside", error);
    else
      fs::remove(music / "Abba", error);
    refused = static_cast<bool>(error);
    if (refused) return;
    if (swap.directoryInPlace)
      fs::create_directory(music / "Abba");
    else
      fs::create_directory_symlink(outside, music / "Abba");
  };
  auto fe = FrontEnd(mode);
  if (swap.moment == SwapMoment::RightAfterMaking) {
    ops.afterMaking = [&](const std::string& name) {
      if (name == "Abba") putLinkInPlace();
    };
  } else {
    fe.onEvents = [&](int) {
      if (fs::exists(music / "Abba") && !fs::is_empty(music / "Abba")) putLinkInPlace();
    };
  }
  const Snapshot before = TakeSnapshot(sandbox.path());
  const RunResult result = RunSort(fe, ops, tag);
  ASSERT_TRUE(swapped);
  EXPECT_EQ(refused, kWindows && !swap.letGo)
      << "whether another program may take the folder from the run";
  ExpectKeptInside(before, TakeSnapshot(sandbox.path()), Rel(music));
  EXPECT_TRUE(fs::is_empty(outside)) << "a move followed the link";
  if (swap.directoryInPlace && !refused) {
    EXPECT_TRUE(fs::is_empty(music / "Abba")) << "a move went into another folder of the name";
  }
  EXPECT_EQ(result.end, RunEnd::Finished);
  EXPECT_TRUE(fs::exists(music / "Toto" / "Toto - Three.mp3"));
  // Files for the folder went into it where it now lies, or stayed where they were.
  const bool folderKept = swap.keepsFolder || refused;
  const fs::path folderNow = music / (refused ? "Abba" : "Aside");
  for (const char* name : {"Abba - One.mp3", "Abba - Two.mp3"}) {
    EXPECT_TRUE(fs::exists(music / name) || (folderKept && fs::exists(folderNow / name))) << name;
  }
  if (folderKept && !swap.letGo) {
    EXPECT_EQ(result.notSortedCount, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Swaps, FolderSwapped,
                         testing::Combine(testing::ValuesIn(kFolderSwaps),
                                          testing::ValuesIn(kEveryMode)),
                         [](const auto& info) {
                           return Identifier(std::get<0>(info.param).what) + "_" +
                                  ModeName(std::get<1>(info.param));
                         });

class FewHeldFolders : public SortSandbox {};

// A run that may hold only two folders open at once sorts a directory of many artists as one
// that holds them all: a folder it let go of is opened again when its next file comes.
TEST_F(FewHeldFolders, SortsAsHoldingThemAll) {
  for (int i = 0; i < 36; ++i) {
    const std::string band = "Band " + std::to_string(i % 12);
    Mp3(band + " - Song " + std::to_string(i) + ".mp3", band);
  }
  SystemFileOps ops(2);
  auto fe = FrontEnd(SortMode::Artist);
  const RunResult result = RunChecked(fe, ops);
  EXPECT_EQ(result.end, RunEnd::Finished) << result.error;
  EXPECT_EQ(result.notSortedCount, 0);
  for (int i = 0; i < 36; ++i) {
    const std::string band = "Band " + std::to_string(i % 12);
    EXPECT_TRUE(fs::exists(music / band / (band + " - Song " + std::to_string(i) + ".mp3"))) << i;
  }
}

#ifndef _WIN32
class OpenFileLimit : public SortSandbox,
                      public testing::WithParamInterface<std::tuple<std::size_t, int>> {};

// The room a limit of open files leaves beside the descriptors the process holds already.
constexpr std::size_t kTooLittleRoom = kRunHandles + kLibraryHandles;

// 320 files for 40 folders, read slowly, under a limit of open files that leaves the run only a few
// descriptors beside the ones the process holds already: the readers get what the folders can
// spare, folders are let go of and opened again, and every file is sorted. A limit that leaves
// not even one folder ends the run before anything moves, saying why.
TEST_P(OpenFileLimit, EveryFileIsSortedOrNothingMoves) {
  const auto& [room, readers] = GetParam();
  std::vector<std::string> sorted;
  for (int i = 0; i < 320; ++i) {
    const std::string name = "Track " + std::to_string(i) + ".mp3";
    Mp3(name, "Band " + std::to_string(i % 40));
    sorted.push_back("Band " + std::to_string(i % 40) + "/" + name);
  }
  std::sort(sorted.begin(), sorted.end());
  const Snapshot before = TakeSnapshot(sandbox.path());
  const ChildResult child = RunInChild(
      [&](std::string& out) {
        rlimit limit{};
        const std::size_t spare = platform::SpareHandles();
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < spare) return 99;
        const rlim_t open = limit.rlim_cur - spare;
        const rlimit low{open + room, open + room};
        if (::setrlimit(RLIMIT_NOFILE, &low) != 0) return 99;
        auto fe = FrontEnd(SortMode::Artist);
        // Each file held open a while, as by a slow disk: the run waits, and the readers grow to
        // the most they may be, each holding a file.
        HookedOps ops;
        ops.onOpen = [](const std::string&, platform::ReadFile& file, const HookedOps::Open& open) {
          const auto error = open(file);
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          return error;
        };
        const RunResult outcome = RunSort(fe, ops, tag, readers);
        out = outcome.error;
        return static_cast<int>(outcome.end);
      },
      std::chrono::seconds(kHangSeconds), false);
  ASSERT_FALSE(child.timedOut) << "the run hangs";
  ExpectNothingLost(before, TakeSnapshot(sandbox.path()));
  if (room > kTooLittleRoom) {
    EXPECT_EQ(child.exitCode, static_cast<int>(RunEnd::Finished)) << child.output;
    EXPECT_EQ(Files(), sorted);
  } else {
    EXPECT_EQ(child.exitCode, static_cast<int>(RunEnd::ListError));
    EXPECT_EQ(child.output,
              ErrorDisplayText(ListErrorText(
                  music.string(), std::make_error_code(std::errc::too_many_files_open))));
    EXPECT_EQ(TakeSnapshot(sandbox.path()), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, OpenFileLimit,
                         testing::Combine(testing::Values(kTooLittleRoom, kTooLittleRoom + 1,
                                                          kTooLittleRoom + 4, 16),
                                          testing::Values(1, kMaxJobs, kAutomaticJobs)),
                         [](const auto& info) {
                           return "Room" + std::to_string(std::get<0>(info.param)) + "_" +
                                  (std::get<1>(info.param) == kAutomaticJobs
                                       ? std::string("Automatic")
                                       : std::to_string(std::get<1>(info.param)) + "Jobs");
                         });
#endif

}  // namespace
