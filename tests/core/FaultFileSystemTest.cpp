// SPDX-License-Identifier: MIT
// Moves on file systems that lack what the run prefers: bindfs (FUSE) has no atomic no-replace
// rename, exFAT and FAT have no hard links either and ignore letter case. On each the run
// sorts without ever replacing a file, and a hard link of the file in its folder is a taken
// name.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "FileOps.h"
#include "FileProof.h"
#include "Journal.h"
#include "ScopedMount.h"
#include "SortSandbox.h"
#include "Undo.h"

using namespace testing_files;

namespace {

enum class Kind { Own, Bindfs, Exfat, Fat };

struct FileSystemCase {
  const char* what;
  Kind kind;
  bool hardLinks;
};

void PrintTo(const FileSystemCase& c, std::ostream* os) {
  *os << c.what;
}

const FileSystemCase kFileSystems[] = {
    {"the temporary directory's own", Kind::Own, true},
    {"bindfs", Kind::Bindfs, true},
    {"exFAT", Kind::Exfat, false},
    {"FAT", Kind::Fat, false},
};

class OnFileSystem : public SortSandbox, public testing::WithParamInterface<FileSystemCase> {
 protected:
  TempDir backing;  // outside the sandbox, so that its snapshots see each file once
  std::optional<ScopedMount> mount;

  // Mounts the file system at the chosen directory; false (with the reason) where this
  // machine cannot.
  bool Mount(std::string& why) {
    switch (GetParam().kind) {
      case Kind::Own:
        return true;
      case Kind::Bindfs:
        mount.emplace(ScopedMount::Bindfs(backing.path(), music));
        break;
      case Kind::Exfat:
        mount.emplace(ScopedMount::ExfatImage(backing / "exfat.img", music, 16));
        break;
      case Kind::Fat:
        mount.emplace(ScopedMount::FatImage(backing / "fat.img", music, 16));
        break;
    }
    why = mount->why();
    return mount->ok();
  }

  // Mounts it for a test that moves files: not FAT through fusefat, where nothing moves
  // (NothingIsMadeOrMovedOnFusefat).
  bool MountToMove(std::string& why) {
    if (GetParam().kind == Kind::Fat) {
      why = "fusefat damages moved files: the run moves nothing there";
      return false;
    }
    return Mount(why);
  }
};

TEST_P(OnFileSystem, SortsWithoutEverReplacingAFile) {
  std::string why;
  if (!MountToMove(why)) GTEST_SKIP() << why;
  Mp3("Abba - Waterloo.mp3");
  Mp3("abba - Mamma Mia.mp3");
  Mp3("Toto - Africa.mp3");
  fs::create_directory(music / "Toto");
  WriteFile(music / "Toto" / "Toto - Africa.mp3", "the older copy");
  auto fe = FrontEnd(SortMode::FileName);
  const RunResult result = RunChecked(fe);
  EXPECT_EQ(result.notSortedCount, 1);
  EXPECT_TRUE(fs::exists(music / "Abba" / "Abba - Waterloo.mp3"));
  EXPECT_TRUE(fs::exists(music / "Abba" / "abba - Mamma Mia.mp3"));
  EXPECT_TRUE(fs::exists(music / "Toto - Africa.mp3"));
  EXPECT_EQ(ReadFile(music / "Toto" / "Toto - Africa.mp3"), "the older copy");
}

// A file system that refuses the no-replace rename (as an SFTP server answers it): the run tries
// it once, learns, and moves every other file the way without it, which never replaces either.
class RefusingMover : public platform::NoReplaceMover {
 public:
  explicit RefusingMover(int& tries) : tries_(tries) {}

 protected:
  std::error_code RenameNoReplace(const platform::Directory&, const std::string&,
                                  const platform::Directory&) override {
    ++tries_;
    return std::make_error_code(std::errc::operation_not_supported);
  }

 private:
  int& tries_;
};

TEST_P(OnFileSystem, ARefusedNoReplaceRenameIsTriedOnceAndNeverReplacesAFile) {
  std::string why;
  if (!MountToMove(why)) GTEST_SKIP() << why;
  for (const char* band : {"Abba", "Toto", "Queen"}) {
    for (int i = 0; i < 4; ++i) Mp3(std::string(band) + " - " + std::to_string(i) + ".mp3");
  }
  fs::create_directory(music / "Toto");
  WriteFile(music / "Toto" / "Toto - 2.mp3", "the older copy");
  int tries = 0;
  SystemFileOps ops(HandleBudget(), std::make_unique<RefusingMover>(tries));
  auto fe = FrontEnd(SortMode::FileName);
  const RunResult result = RunChecked(fe, ops);
  EXPECT_EQ(result.end, RunEnd::Finished);
  EXPECT_EQ(result.sortedCount, 11);
  EXPECT_EQ(tries, 1);
  EXPECT_TRUE(fs::exists(music / "Toto - 2.mp3"));
  EXPECT_EQ(ReadFile(music / "Toto" / "Toto - 2.mp3"), "the older copy");
  EXPECT_TRUE(fs::exists(music / "Queen" / "Queen - 3.mp3"));
}

// A folder that holds another name of the file (a hard link, also one a run killed between its
// link and the removal of the old name left): the name is taken, both names stay, and the file
// counts as not sorted.
TEST_P(OnFileSystem, AHardLinkInTheFolderIsATakenNameAndBothNamesStay) {
  if (!GetParam().hardLinks) GTEST_SKIP() << GetParam().what << " has no hard links";
  std::string why;
  if (!Mount(why)) GTEST_SKIP() << why;
  Mp3("Abba - Waterloo.mp3");
  Mp3("Toto - Africa.mp3");
  fs::create_directory(music / "Abba");
  fs::create_hard_link(music / "Abba - Waterloo.mp3", music / "Abba" / "Abba - Waterloo.mp3");
  const std::string bytes = ReadFile(music / "Abba - Waterloo.mp3");

  auto fe = FrontEnd(SortMode::FileName);
  SystemFileOps ops;
  const RunResult result = RunSort(fe, ops, tag);
  EXPECT_EQ(result.end, RunEnd::Finished);
  EXPECT_EQ(result.notSortedCount, 1);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Abba - Waterloo.mp3", "Abba/Abba - Waterloo.mp3",
                                               "Toto/Toto - Africa.mp3"}));
  EXPECT_EQ(ReadFile(music / "Abba - Waterloo.mp3"), bytes);
  // Wine tells every file's count of links as 1.
  if (!kWindows) {
    EXPECT_EQ(fs::hard_link_count(music / "Abba" / "Abba - Waterloo.mp3"), 2u);
  }
  const auto told = std::find_if(fe.reports.begin(), fe.reports.end(), [](const FileReport& r) {
    return r.path.ends_with("Abba - Waterloo.mp3");
  });
  ASSERT_NE(told, fe.reports.end());
  EXPECT_EQ(told->outcome, FileOutcome::TargetExists);
}

// FAT through fusefat is known by its mount, also in a folder of it, as the file system that
// reads wrong in parallel and damages moved files; the others are not.
TEST_P(OnFileSystem, OnlyFusefatIsKnownToDoWrong) {
  std::string why;
  if (!Mount(why)) GTEST_SKIP() << why;
  fs::create_directory(music / "Alben");
  for (const fs::path& path : {music, music / "Alben"}) {
    platform::Directory dir;
    ASSERT_FALSE(platform::OpenDirectory(path.string(), dir)) << path;
    const platform::KnownFaults faults = platform::KnownFaultsOf(dir);
    EXPECT_EQ(faults.readsWrongInParallel, GetParam().kind == Kind::Fat) << path;
    EXPECT_EQ(faults.damagesMovedFiles, GetParam().kind == Kind::Fat) << path;
  }
}

// fusefat can leave a renamed file's old entry behind, sharing the file's clusters with the new
// one (docs/reliability.md): there the run makes no folder and moves no file, also into a folder
// that exists, the dry run predicts just that, a move of the undo's kind is refused, and the
// image stays whole.
TEST_P(OnFileSystem, NothingIsMadeOrMovedOnFusefat) {
  if (GetParam().kind != Kind::Fat) GTEST_SKIP() << "only fusefat damages moved files";
  std::string why;
  if (!Mount(why)) GTEST_SKIP() << why;
  fs::create_directory(music / "Band0");
  for (int i = 0; i < 60; ++i) {
    const std::string band = "Band" + std::to_string(i % 4);
    Mp3(band + " - " + std::to_string(i) + ".mp3", band);
  }
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    auto fe = FrontEnd(SortMode::Artist);
    DryRunFileOps dry;
    SystemFileOps real;
    RunJournal journal;
    const RunResult result = dryRun ? RunSort(fe, dry, tag) : RunChecked(fe, real, false, &journal);
    EXPECT_EQ(result.end, RunEnd::Finished);
    EXPECT_EQ(result.sortedCount, 0);
    ASSERT_EQ(fe.reports.size(), 60u);
    for (const FileReport& report : fe.reports) {
      EXPECT_EQ(report.reason, platform::MovesWouldDamage()) << report.path;
      // No folder is made for the others; the one there is used, and the move refused.
      EXPECT_EQ(report.outcome,
                report.folder == "Band0" ? FileOutcome::MoveFailed : FileOutcome::FolderBlocked)
          << report.path;
    }
  }
  EXPECT_EQ(Files().size(), 60u);
  {
    platform::Directory dir, folder;
    ASSERT_FALSE(platform::OpenDirectory(music.string(), dir));
    ASSERT_FALSE(platform::OpenFolder(dir, "Band0", folder));
    EXPECT_EQ(platform::MoveNoReplace(dir, "Band0 - 0.mp3", folder), platform::MovesWouldDamage());
    EXPECT_TRUE(fs::exists(music / "Band0 - 0.mp3"));
  }
  ASSERT_TRUE(mount->MountAgain()) << mount->why();
  const std::string check = "timeout 60 fsck.vfat -n '" + (backing / "fat.img").string() + "'";
  EXPECT_EQ(std::system((check + " >/dev/null 2>&1").c_str()), 0) << check;
}

// Counts the fingerprints taken by an open of their own.
class FingerprintCountingOps : public SystemFileOps {
 public:
  explicit FingerprintCountingOps(std::size_t handles) : SystemFileOps(handles) {}
  std::error_code Fingerprint(const std::string& name, unsigned long long& out) const override {
    ++opensOfTheirOwn;
    return SystemFileOps::Fingerprint(name, out);
  }
  mutable int opensOfTheirOwn = 0;
};

// Where numbers are not kept, a journaled run takes each file's fingerprint from an open it makes
// anyway: its readers ahead take it from the open they read the file through, in both modes (the
// file-name mode starts them for that alone, and with more folders than it holds open they go the
// way its pass goes, folder by folder); without readers, a tag mode takes it from the open that
// reads the file's tags at its turn. Only the file-name mode without readers, which opens no
// file, opens each for its fingerprint alone. The journal holds the fingerprint of the very file
// moved.
TEST_P(OnFileSystem, TheFingerprintComesFromAnOpenTheRunMakesAnyway) {
  if (GetParam().kind == Kind::Own) GTEST_SKIP() << "the file system keeps numbers";
  std::string why;
  if (!MountToMove(why)) GTEST_SKIP() << why;
  const struct {
    SortMode mode;
    const char* round;
    std::size_t handles;  // for the folders and the readers' files
    int jobs;
    int opensOfTheirOwn;
  } rounds[] = {{SortMode::FileName, "a", HandleBudget(), 4, 0},
                {SortMode::Artist, "b", HandleBudget(), 4, 0},
                {SortMode::FileName, "c", 3, 4, 0},
                {SortMode::Artist, "d", HandleBudget(), 1, 0},
                {SortMode::FileName, "e", HandleBudget(), 1, 40}};
  for (const auto& [mode, round, handles, roundJobs, opensOfTheirOwn] : rounds) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 40; ++i) {
      const std::string band = "Band" + std::to_string(i % 4);
      Mp3(band + " - " + std::to_string(i) + round + ".mp3", band);
    }
    jobs = roundJobs;
    auto fe = FrontEnd(mode);
    FingerprintCountingOps ops(handles);
    RunJournal journal;
    ASSERT_EQ(RunChecked(fe, ops, false, &journal).end, RunEnd::Finished);
    journal.Close();
    EXPECT_EQ(ops.opensOfTheirOwn, opensOfTheirOwn);
    const Journal read = ParseJournal(ReadFile(fs::path(journal.Where())));
    ASSERT_EQ(read.moves.size(), 40u);
    platform::Directory dir;
    ASSERT_FALSE(platform::OpenDirectory(music.string(), dir));
    for (const JournalMove& move : read.moves) {
      platform::Directory folder;
      ASSERT_FALSE(platform::OpenFolder(dir, move.folder, folder)) << move.folder;
      unsigned long long now = 0;
      ASSERT_FALSE(TakeFingerprint(folder, move.file, now)) << move.file;
      EXPECT_TRUE(move.proof.hasFingerprint) << move.file;
      EXPECT_EQ(move.proof.fingerprint, now) << move.file;
    }
  }
}

// A journaled run and its undo on each file system: where numbers are not kept (FUSE, exFAT,
// FAT) the files are known by their fingerprints; every file goes back, the folders go, and a
// copy of the same size and time put in a file's place (saved beside it and renamed over it, so
// it has a number of its own) is not taken for it.
TEST_P(OnFileSystem, AnUndoTakesBackExactlyTheFilesTheRunMoved) {
  std::string why;
  if (!MountToMove(why)) GTEST_SKIP() << why;
  Mp3("Abba - Waterloo.mp3");
  Mp3("Abba - Fernando.mp3");
  Mp3("Toto - Africa.mp3");
  const Snapshot before = TakeSnapshot(sandbox.path());
  {
    auto fe = FrontEnd(SortMode::FileName);
    SystemFileOps ops;
    RunJournal journal;
    ASSERT_EQ(RunSort(fe, ops, tag, 1, &journal).end, RunEnd::Finished);
  }
  // A copy of the same size and time, other bytes, in the place of one file.
  const fs::path fernando = music / "Abba" / "Abba - Fernando.mp3";
  std::string bytes = ReadFile(fernando);
  bytes[bytes.size() - 100] ^= 0x55;
  const auto written = fs::last_write_time(fernando);
  WriteFile(music / "Abba" / "copy", bytes);
  fs::last_write_time(music / "Abba" / "copy", written);
  fs::rename(music / "Abba" / "copy", fernando);

  struct Told : UndoFrontEnd {
    std::map<std::string, UndoOutcome> outcomes;
    bool ConfirmUndo(const JournalHeader&, std::size_t) override { return true; }
    void JournalDamaged(const std::string&, std::size_t) override {}
    void FileDone(const UndoReport& r) override { outcomes[r.file] = r.outcome; }
  } told;
  const UndoResult undo = UndoLatestRun(told, music.string(), false);
  EXPECT_EQ(undo.end, UndoEnd::Finished);
  EXPECT_EQ(told.outcomes["Abba - Waterloo.mp3"], UndoOutcome::Back);
  EXPECT_EQ(told.outcomes["Toto - Africa.mp3"], UndoOutcome::Back);
  EXPECT_EQ(told.outcomes["Abba - Fernando.mp3"], UndoOutcome::Replaced);
  EXPECT_TRUE(fs::exists(music / "Abba - Waterloo.mp3"));
  EXPECT_FALSE(fs::exists(music / "Toto"));
  EXPECT_EQ(ReadFile(fernando), bytes);
}

// Mounted again between the run and its undo, as a stick pulled and put back: the numbers FUSE,
// exFAT and FAT give are made anew, the fingerprints still prove each file, and the folders go by
// their names.
TEST_P(OnFileSystem, AnUndoAfterTheFileSystemWasMountedAgainTakesTheRunBack) {
  if (GetParam().kind == Kind::Own) GTEST_SKIP() << "the temporary directory is not mounted";
  std::string why;
  if (!MountToMove(why)) GTEST_SKIP() << why;
  Mp3("Abba - Waterloo.mp3");
  Mp3("Abba - Fernando.mp3");
  Mp3("Toto - Africa.mp3");
  const Snapshot before = TakeSnapshot(music);
  {
    auto fe = FrontEnd(SortMode::FileName);
    SystemFileOps ops;
    RunJournal journal;
    ASSERT_EQ(RunSort(fe, ops, tag, 1, &journal).end, RunEnd::Finished);
  }
  ASSERT_TRUE(mount->MountAgain()) << mount->why();
  ASSERT_TRUE(fs::exists(music / "Abba" / "Abba - Waterloo.mp3"));
  struct Quiet : UndoFrontEnd {
    bool ConfirmUndo(const JournalHeader&, std::size_t) override { return true; }
    void JournalDamaged(const std::string&, std::size_t) override {}
  } fe;
  const UndoResult undo = UndoLatestRun(fe, music.string(), false);
  EXPECT_EQ(undo.end, UndoEnd::Finished);
  EXPECT_EQ(undo.back, 3);
  EXPECT_EQ(undo.foldersRemoved, 2);
  EXPECT_TRUE(undo.Complete());
  EXPECT_EQ(TakeSnapshot(music), before);
}

#ifndef _WIN32
// Where the file system has neither a no-replace rename nor hard links, the move reserves the
// target name first; whatever another program does to that name in the gap before the rename,
// its file is never replaced and the file to move stays where it was.
struct GapCase {
  const char* what;
  void (*inTheGap)(const fs::path& target);
  bool moves;
};

const GapCase kGapCases[] = {
    {"nothing", [](const fs::path&) {}, true},
    {"a program writes a file of the name",
     [](const fs::path& target) { WriteFile(target, "written into the gap"); }, false},
    {"a program saves its own file over the name",
     [](const fs::path& target) {
       WriteFile(target.string() + ".saving", "written into the gap");
       fs::rename(target.string() + ".saving", target);
     },
     false},
};

TEST_P(OnFileSystem, AFileWrittenIntoTheGapOfAMoveOverAReservationIsNeverReplaced) {
  std::string why;
  if (!Mount(why)) GTEST_SKIP() << why;
  for (const GapCase& gap : kGapCases) {
    SCOPED_TRACE(gap.what);
    fs::create_directories(music / "Abba");
    WriteFile(music / "Abba - Waterloo.mp3", "the file to move");
    const fs::path target = music / "Abba" / "Abba - Waterloo.mp3";
    platform::Directory from, to;
    ASSERT_FALSE(platform::OpenDirectory(music.string(), from));
    ASSERT_FALSE(platform::OpenFolder(from, "Abba", to));
    const auto error = platform::MoveOverReservation(from, "Abba - Waterloo.mp3", to,
                                                     [&] { gap.inTheGap(target); });
    if (gap.moves) {
      EXPECT_FALSE(error) << error.message();
      EXPECT_EQ(ReadFile(target), "the file to move");
      EXPECT_FALSE(fs::exists(music / "Abba - Waterloo.mp3"));
    } else {
      EXPECT_EQ(error, std::errc::file_exists);
      EXPECT_EQ(ReadFile(target), "written into the gap");
      EXPECT_EQ(ReadFile(music / "Abba - Waterloo.mp3"), "the file to move");
    }
    fs::remove_all(music / "Abba");
    fs::remove(music / "Abba - Waterloo.mp3");
  }
}
#endif

INSTANTIATE_TEST_SUITE_P(FileSystems, OnFileSystem, testing::ValuesIn(kFileSystems),
                         [](const auto& info) { return Identifier(info.param.what); });

}  // namespace
