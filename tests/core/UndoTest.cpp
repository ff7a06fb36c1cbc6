// SPDX-License-Identifier: MIT
// A run and its undo: whatever the tree, the mode and wherever the run or the undo was cut off,
// the undo brings back the tree as it was, in names, identities and bytes; what stands in a
// file's way keeps it in its folder, and nothing is lost or overwritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <fstream>
#include <random>

#include "ChildProcess.h"
#include "FaultyOps.h"
#include "FileOps.h"
#include "Journal.h"
#include "ScriptedFrontEnd.h"
#include "SortSandbox.h"
#include "TagReader.h"
#include "Undo.h"

using namespace testing_files;

namespace {

// Each entry below a root, without following links: its kind, its identity, and its bytes (a
// link's target).
struct Entry {
  char kind;
  unsigned long long index;
  std::string bytes;
  friend bool operator==(const Entry&, const Entry&) = default;
};
using Tree = std::map<std::string, Entry>;

void PrintTo(const Entry& e, std::ostream* os) {
  *os << e.kind << '#' << e.index << " (" << e.bytes.size() << " bytes)";
}

Tree TakeTree(const fs::path& root) {
  Tree tree;
  for (const auto& [relative, kind] : ListEntries(root)) {
    const fs::path path = root / Utf8Path(relative);
    platform::Directory parent;
    platform::FileIdentity identity;
    if (platform::OpenDirectory(path.parent_path().string(), parent) ||
        platform::EntryIdentity(parent, path.filename().string(), identity))
      ADD_FAILURE() << "no identity for " << relative;
    std::string bytes;
    if (kind == 'f') bytes = ReadFile(path);
    if (kind == 'l' || kind == 'n') bytes = fs::read_symlink(path).string();
    tree[relative] = {kind, identity.index, bytes};
  }
  return tree;
}

class RecordingUndo : public UndoFrontEnd {
 public:
  bool answer = true;
  std::vector<UndoReport> reports;
  std::vector<std::size_t> damage;  // the offsets of damaged journals told
  std::vector<UndoFolderReport> folders;
  std::size_t asked = 0;  // the files the question named
  // Called before each file; true stops the undo there.
  std::function<bool(int done)> stopAt;

  bool ConfirmUndo(const JournalHeader&, std::size_t files) override {
    asked = files;
    return answer;
  }
  void FolderDone(const UndoFolderReport& report) override { folders.push_back(report); }
  UndoOutcome OutcomeOf(const std::string& file) const {
    for (const UndoReport& r : reports)
      if (r.file == file) return r.outcome;
    ADD_FAILURE() << file << " was not told";
    return UndoOutcome::Back;
  }
  void JournalDamaged(const std::string&, std::size_t offset) override { damage.push_back(offset); }
  bool StopRequested() override { return stopAt && stopAt(static_cast<int>(reports.size())); }
  void FileDone(const UndoReport& report) override { reports.push_back(report); }
};

// The journals of the test program's runs, the newest last.
std::vector<fs::path> Journals() {
  std::vector<fs::path> found;
  if (!fs::exists(JournalDirectory())) return found;
  for (const auto& entry : fs::directory_iterator(JournalDirectory()))
    if (entry.path().extension() != ".undo") found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

class UndoSandbox : public SortSandbox {
 protected:
  fs::path outside = sandbox / "outside";

  void SetUp() override {
    SortSandbox::SetUp();
    // A directory made now may have the number of one a test before removed: every test
    // starts without journals.
    if (fs::exists(JournalDirectory()))
      for (const auto& entry : fs::directory_iterator(JournalDirectory())) fs::remove(entry);
    fs::create_directory(outside);
  }

  // A journaled run through the system's file operations.
  RunResult JournaledRun(SortMode mode, FileOps& ops, RunJournal& journal) {
    ScopedHangLimit limit(kHangSeconds);
    auto fe = FrontEnd(mode);
    TagReader tag;
    const RunResult result = RunSort(fe, ops, tag, kAutomaticJobs, &journal);
    journal.Close();
    return result;
  }
  RunResult JournaledRun(SortMode mode) {
    SystemFileOps ops;
    RunJournal journal;
    return JournaledRun(mode, ops, journal);
  }

  UndoResult Undo(RecordingUndo& fe, bool dryRun = false) {
    ScopedHangLimit limit(kHangSeconds);
    return UndoLatestRun(fe, music.string(), dryRun);
  }
  UndoResult Undo() {
    RecordingUndo fe;
    return Undo(fe);
  }
  std::vector<RunListing> ListRunsHere() {
    std::error_code reason;
    const std::string here = music.string();
    auto runs = ListRuns(&here, reason);
    EXPECT_FALSE(reason) << reason.message();
    return runs;
  }

  // A tree of music files from `seed`: names with and without a dash in several letter
  // cases, tags that agree or not, folders that were there before (some holding a file of a
  // name the run will bring), a file whose name no folder takes, links written absolute and
  // relative, and a directory whose name looks like a file's.
  void GenerateTree(unsigned seed) {
    std::mt19937 random(seed);
    const auto pick = [&](auto& list) { return list[random() % std::size(list)]; };
    const char* const artists[] = {"Abba", "abba", "ABBA", "Toto", "toto", "Ärzte", "Queen"};
    const char* const albums[] = {"Arrival", "arrival", "Hydra", "", "Gold"};
    const int files = 12 + static_cast<int>(random() % 12);
    for (int i = 0; i < files; ++i) {
      const std::string artist = pick(artists);
      const std::string name = random() % 6 == 0 ? "Track " + std::to_string(i) + ".mp3"
                                                 : artist + " - Song " + std::to_string(i) + ".mp3";
      Id3v1 tag{.title = "t", .artist = random() % 5 ? artist : "", .album = pick(albums)};
      WriteMp3(music / Utf8Path(name), 200 + random() % 300,
               tag.artist.empty() && tag.album.empty() ? nullptr : &tag);
    }
    if (random() % 2) {
      // Folders that were there before: one empty, one holding a file of its own.
      fs::create_directory(music / Utf8Path(pick(artists)));
      fs::create_directory(music / "Arrival");
      WriteFile(music / "Arrival" / "kept.txt", "");
    }
    if (random() % 2) {
      // A folder from before that holds a file of the name a file of the run has.
      fs::create_directories(music / "Queen");
      WriteFile(music / "Queen" / "Queen - Song 1.mp3", "the older copy");
      WriteFile(music / "Queen - Song 1.mp3", "the newer copy");
    }
    fs::create_directory(music / "Abba - Folder.mp3");
    if (!kWindows) {
      WriteMp3(outside / "Toto - Linked.mp3", 300);
      fs::create_symlink(outside / "Toto - Linked.mp3", music / "Toto - Linked.mp3");
      fs::create_symlink("Toto - Song 1.mp3", music / "Toto - Relative.mp3");
    }
  }
};

// Run, undo, and the tree is the one before: over generated trees, in every mode.
class RoundTrip : public UndoSandbox, public testing::WithParamInterface<SortMode> {};

TEST_P(RoundTrip, TheUndoBringsBackTheTreeAsItWas) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    fs::remove_all(music);
    fs::create_directory(music);
    GenerateTree(seed * 7919 + static_cast<unsigned>(GetParam()));
    const Tree before = TakeTree(sandbox.path());
    const RunResult run = JournaledRun(GetParam());
    ASSERT_EQ(run.end, RunEnd::Finished);
    ASSERT_GT(run.sortedCount, 0);
    ASSERT_NE(TakeTree(sandbox.path()), before);

    const UndoResult undo = Undo();
    EXPECT_EQ(undo.end, UndoEnd::Finished);
    EXPECT_EQ(undo.back, run.sortedCount);
    EXPECT_EQ(undo.stayed, 0);
    EXPECT_EQ(TakeTree(sandbox.path()), before);
    // Taken back: the next undo finds nothing left.
    EXPECT_EQ(Undo().end, UndoEnd::NoRun);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, RoundTrip, testing::ValuesIn(kEveryMode),
                         [](const auto& info) { return ModeName(info.param); });

using UndoTest = UndoSandbox;

// Two runs in one directory: the first undo takes back the second run, the next the first.
TEST_F(UndoTest, EachUndoTakesBackTheRunBefore) {
  Mp3("Abba - Waterloo.mp3", "Toto", "Hydra");
  Mp3("Toto - Africa.mp3", "Abba", "Arrival");
  const Tree before = TakeTree(sandbox.path());
  ASSERT_EQ(JournaledRun(SortMode::FileName).end, RunEnd::Finished);
  const Tree afterFirst = TakeTree(sandbox.path());
  // The second run finds nothing directly in the directory: it takes nothing back either.
  ASSERT_EQ(JournaledRun(SortMode::Artist).end, RunEnd::Finished);
  Mp3("Queen - Bicycle.mp3");
  ASSERT_EQ(JournaledRun(SortMode::FileName).end, RunEnd::Finished);

  ASSERT_EQ(Undo().end, UndoEnd::Finished);
  EXPECT_EQ(TakeTree(sandbox.path()).count("Hoer-Spiele/Queen - Bicycle.mp3"), 1u);
  fs::remove(music / "Queen - Bicycle.mp3");
  EXPECT_EQ(TakeTree(sandbox.path()), afterFirst);
  ASSERT_EQ(Undo().end, UndoEnd::Finished);
  EXPECT_EQ(TakeTree(sandbox.path()), before);
  EXPECT_EQ(Undo().end, UndoEnd::NoRun);
}

// What happened since the run keeps a file in its folder, with its reason; the others go
// back, and no file is lost, doubled or changed.
struct SinceTheRun {
  const char* what;
  void (*change)(const fs::path& music);
  UndoOutcome outcome;
};

void PrintTo(const SinceTheRun& c, std::ostream* os) {
  *os << c.what;
}

const SinceTheRun kSinceTheRun[] = {
    {"its old name is taken",
     [](const fs::path& m) { WriteFile(m / "Abba - Waterloo.mp3", "a new file"); },
     UndoOutcome::NameTaken},
    {"it was moved away",
     [](const fs::path& m) {
       fs::rename(m / "Abba" / "Abba - Waterloo.mp3", m.parent_path() / "outside" / "moved.mp3");
     },
     UndoOutcome::Gone},
    {"another program moved it out of the folder, then one of its name came back",
     [](const fs::path& m) {
       // The file is gone from where the run put it and something else holds its old name.
       fs::rename(m / "Abba" / "Abba - Waterloo.mp3", m.parent_path() / "outside" / "moved.mp3");
       WriteFile(m / "Abba - Waterloo.mp3", "a new file");
     },
     UndoOutcome::Gone},
    {"a copy of the same size and time stands in its place",
     [](const fs::path& m) {
       // Another file (another number), with the same length and the same time of last write.
       const fs::path file = m / "Abba" / "Abba - Waterloo.mp3";
       std::string bytes = ReadFile(file);
       bytes[bytes.size() / 2] ^= 0x55;
       const auto written = fs::last_write_time(file);
       WriteFile(m / "Abba" / "copy", bytes);
       fs::last_write_time(m / "Abba" / "copy", written);
       fs::rename(m / "Abba" / "copy", file);
     },
     UndoOutcome::Replaced},
    {"it was removed and a file of another size took its name and perhaps its number",
     [](const fs::path& m) {
       const fs::path file = m / "Abba" / "Abba - Waterloo.mp3";
       fs::remove(file);
       WriteFile(file, "a newcomer");
     },
     UndoOutcome::Replaced},
    {"it was changed in place since the run",
     [](const fs::path& m) {
       std::ofstream(m / "Abba" / "Abba - Waterloo.mp3", std::ios::binary | std::ios::app)
           << "a tag written since";
     },
     UndoOutcome::Replaced},
    {"another file of its name replaced it",
     [](const fs::path& m) {
       // Written beside it and renamed over it, as an editor saves: another file (made while
       // the old one still was, so it cannot take over the old one's number).
       const fs::path file = m / "Abba" / "Abba - Waterloo.mp3";
       WriteFile(m / "Abba" / "saved", ReadFile(file) + "changed");
       fs::rename(m / "Abba" / "saved", file);
     },
     UndoOutcome::Replaced},
};

class ChangedSinceTheRun : public UndoSandbox, public testing::WithParamInterface<SinceTheRun> {};

TEST_P(ChangedSinceTheRun, TheFileStaysWithItsReason) {
  Mp3("Abba - Waterloo.mp3");
  Mp3("Toto - Africa.mp3");
  ASSERT_EQ(JournaledRun(SortMode::FileName).end, RunEnd::Finished);
  GetParam().change(music);
  const Snapshot before = TakeSnapshot(sandbox.path());

  RecordingUndo fe;
  const UndoResult undo = Undo(fe);
  EXPECT_EQ(undo.end, UndoEnd::Finished);
  const bool gone = GetParam().outcome == UndoOutcome::Gone;
  EXPECT_EQ(undo.stayed, gone ? 0 : 1);
  EXPECT_EQ(undo.gone, gone ? 1 : 0);
  ASSERT_EQ(fe.reports.size(), 2u);
  for (const UndoReport& r : fe.reports)
    EXPECT_EQ(r.outcome, r.file == "Toto - Africa.mp3" ? UndoOutcome::Back : GetParam().outcome)
        << r.file;
  EXPECT_FALSE(fs::exists(music / "Toto"));
  // A folder that still holds anything stays, and is told.
  EXPECT_EQ(fs::exists(music / "Abba"), !gone);
  EXPECT_EQ(undo.foldersLeft, gone ? 0 : 1);
  EXPECT_EQ(undo.Complete(), gone);
  ExpectNothingLost(before, TakeSnapshot(sandbox.path()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedSinceTheRun, testing::ValuesIn(kSinceTheRun),
                         [](const auto& info) { return Identifier(info.param.what); });

// A name taken since the run: freed, the next undo takes the file back too.
TEST_F(UndoTest, AFileThatStayedGoesBackOnceItsNameIsFree) {
  Mp3("Abba - Waterloo.mp3");
  const Tree before = TakeTree(sandbox.path());
  ASSERT_EQ(JournaledRun(SortMode::FileName).end, RunEnd::Finished);
  WriteFile(music / "Abba - Waterloo.mp3", "in the way");
  EXPECT_EQ(Undo().stayed, 1);
  fs::remove(music / "Abba - Waterloo.mp3");
  const UndoResult again = Undo();
  EXPECT_EQ(again.back, 1);
  EXPECT_EQ(TakeTree(sandbox.path()), before);
}

// A dry run tells what would go back and changes nothing, not even the undo's notes.
TEST_F(UndoTest, ADryRunChangesNothing) {
  Mp3("Abba - Waterloo.mp3");
  Mp3("Toto - Africa.mp3");
  ASSERT_EQ(JournaledRun(SortMode::FileName).end, RunEnd::Finished);
  const Tree after = TakeTree(sandbox.path());
  const Tree state = TakeTree(JournalDirectory());
  RecordingUndo fe;
  const UndoResult dry = Undo(fe, true);
  EXPECT_EQ(dry.back, 2);
  EXPECT_EQ(dry.foldersRemoved, 2);
  EXPECT_EQ(TakeTree(sandbox.path()), after);
  EXPECT_EQ(TakeTree(JournalDirectory()), state);
}

// A journal cut off or with a flipped byte: the damage is told with its offset and what it
// hides; the moves noted around it go back, the one it hides stays, and no file is lost.
TEST_F(UndoTest, ADamagedJournalIsReadAroundTheDamageAndWhatItHidesIsCounted) {
  for (const bool cut : {true, false}) {
    SCOPED_TRACE(cut ? "cut" : "flipped");
    fs::remove_all(music);
    fs::create_directory(music);
    for (const char* name : {"A - 1.mp3", "B - 2.mp3", "C - 3.mp3"}) Mp3(name);
    const Snapshot before = TakeSnapshot(sandbox.path());
    ASSERT_EQ(JournaledRun(SortMode::FileName).end, RunEnd::Finished);
    ASSERT_FALSE(Journals().empty());
    const fs::path journal = Journals().back();
    std::string bytes = ReadFile(journal);
    // C's move record is damaged: the moves noted before it go back.
    const auto third = bytes.find("C - 3.mp3");
    ASSERT_NE(third, std::string::npos);
    const std::size_t damageAt = bytes.rfind('M', third) - 8;
    const int notedBefore = (bytes.find("A - 1.mp3") < third) + (bytes.find("B - 2.mp3") < third);
    if (cut)
      bytes.resize(third + 2);
    else
      bytes[third + 1] ^= 0x20;
    WriteFile(journal, bytes);

    RecordingUndo fe;
    const UndoResult undo = Undo(fe);
    EXPECT_EQ(undo.end, UndoEnd::Finished);
    EXPECT_EQ(fe.damage, std::vector<std::size_t>{damageAt});
    EXPECT_TRUE(undo.damaged);
    // Cut, the moves after C's are lost with it and the end record too: at least C is
    // counted. Flipped, the records after it are read: exactly C is lost.
    EXPECT_EQ(undo.back, cut ? notedBefore : 2);
    EXPECT_EQ(undo.damageAtEnd, cut);
    EXPECT_EQ(undo.lostToDamage, 1u);
    EXPECT_FALSE(undo.Complete());
    EXPECT_TRUE(fs::exists(music / "C" / "C - 3.mp3"));
    ExpectNothingLost(before, TakeSnapshot(sandbox.path()));
  }
}

// A journal that cannot be made: the run does not start, nothing moves.
TEST_F(UndoTest, ARunWhoseJournalCannotBeMadeDoesNotStart) {
  Mp3("Abba - Waterloo.mp3");
  const fs::path blocked = sandbox / "state-is-a-file";
  WriteFile(blocked, "");
  const Tree before = TakeTree(sandbox.path());
  RunResult run;
  {
    const ScopedStateBase unwritable(blocked);
    run = JournaledRun(SortMode::FileName);
  }
  EXPECT_EQ(run.end, RunEnd::JournalUnwritable);
  EXPECT_NE(run.error.find("Protokoll"), std::string::npos) << run.error;
  EXPECT_EQ(TakeTree(sandbox.path()), before);
}

// A new run keeps the latest runs' journals and removes the older ones, but never one whose
// undo is under way or was cut off.
TEST_F(UndoTest, ANewRunKeepsTheLatestJournalsAndThoseOfAnUndoUnderWay) {
  Mp3("A - 0.mp3");
  ASSERT_EQ(JournaledRun(SortMode::FileName).end, RunEnd::Finished);
  ASSERT_EQ(Journals().size(), 1u);
  const fs::path first = Journals().front();
  {
    // An undo of the first run that started and never finished.
    JournalStore store;
    ASSERT_FALSE(store.Open(false));
    RecordFile notes;
    ASSERT_FALSE(notes.Create(store.Directory(), JournalStore::UndoName(first.filename().string()),
                              kUndoNotesFirstLine));
    notes.Add(kUndoStartRecord).Number(1);
    ASSERT_FALSE(notes.Commit());
  }
  const int runs = static_cast<int>(kKeptRuns) + 2;
  for (int i = 1; i <= runs; ++i) {
    Mp3("A - " + std::to_string(i) + ".mp3");
    ASSERT_EQ(JournaledRun(SortMode::FileName).end, RunEnd::Finished);
  }
  const std::vector<fs::path> kept = Journals();
  EXPECT_EQ(kept.size(), kKeptRuns + 1);
  EXPECT_EQ(kept.front(), first);
}

// The journal's disk fills up mid-run: the run ends before its next move, and what it moved
// is in the journal, so the undo takes all of it back.
class FullJournal : public RunJournal {
 public:
  int commitsLeft = 10;  // the header, a note for each of 7 folders, two batches

 protected:
  std::error_code Append(std::string_view bytes) override {
    if (commitsLeft-- <= 0) return std::make_error_code(std::errc::no_space_on_device);
    return RunJournal::Append(bytes);
  }
};

TEST_F(UndoTest, AJournalThatFailsMidRunEndsItBeforeTheNextMove) {
  for (int i = 0; i < 200; ++i)
    Mp3("Band" + std::to_string(i % 7) + " - " + std::to_string(i) + ".mp3");
  const Tree before = TakeTree(sandbox.path());
  RunResult run;
  {
    // Held folders go with the run's file operations: Windows removes none held open.
    SystemFileOps ops;
    FullJournal journal;
    run = JournaledRun(SortMode::FileName, ops, journal);
  }
  EXPECT_EQ(run.end, RunEnd::JournalFailed);
  EXPECT_GT(run.sortedCount, 0);
  EXPECT_LT(run.sortedCount, 200);
  EXPECT_NE(TakeTree(sandbox.path()), before);
  const UndoResult undo = Undo();
  EXPECT_EQ(undo.stayed, 0);
  EXPECT_EQ(TakeTree(sandbox.path()), before);
}

// The program ends at once, as kill -9 ends it (the test that uses it runs only where a child
// can be forked).
void Die() {
#ifdef _WIN32
  std::abort();
#else
  std::raise(SIGKILL);
#endif
}

// kill -9 at seeded points of a run (after a move, in the middle of a journal's write, between
// a write and its sync, right after a folder is made), then of the undo; the undo started
// again brings back the tree as it was.
class DyingOps : public SystemFileOps {
 public:
  int movesLeft = -1;
  int foldersLeft = -1;
  std::error_code MoveIntoFolder(const std::string& name, const std::string& folder) override {
    const auto error = SystemFileOps::MoveIntoFolder(name, folder);
    if (movesLeft >= 0 && movesLeft-- == 0) Die();
    return error;
  }
  MakeDirResult MakeFolder(const std::string& name) override {
    const auto made = SystemFileOps::MakeFolder(name);
    if (foldersLeft >= 0 && foldersLeft-- == 0) Die();
    return made;
  }
};

class DyingJournal : public RunJournal {
 public:
  int writesLeft = -1;
  std::size_t tornAt = 0;  // with writesLeft, a write cut after this share of 1000
  bool beforeSync = false;

 protected:
  std::error_code Append(std::string_view bytes) override {
    if (writesLeft >= 0 && writesLeft-- == 0) {
      if (beforeSync) {
        RunJournal::Append(bytes);
      } else {
        RunJournal::Append(bytes.substr(0, bytes.size() * tornAt / 1000));
      }
      Die();
    }
    return RunJournal::Append(bytes);
  }
};

TEST_F(UndoTest, KilledAnywhereTheRunAndItsUndoAreTakenBack) {
  if (kWindows) GTEST_SKIP() << "kill -9 needs a child process, which Windows cannot fork";
  std::mt19937 random(23);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove_all(music);
    fs::create_directory(music);
    GenerateTree(1000 + round);
    for (int i = 0; i < 150; ++i)
      Mp3("Band" + std::to_string(i % 40) + " - " + std::to_string(i) + ".mp3");
    const Tree before = TakeTree(sandbox.path());
    const int point = static_cast<int>(random() % 4);
    const int at = static_cast<int>(random() % 6);
    const std::size_t torn = random() % 1000;
    const ChildResult run = RunInChild(
        [&](std::string&) {
          DyingOps ops;
          DyingJournal journal;
          if (point == 0) ops.movesLeft = at * 20;
          if (point == 1) ops.foldersLeft = at * 5;
          if (point >= 2) {
            journal.writesLeft = 1 + at % 3;
            journal.tornAt = torn;
            journal.beforeSync = point == 3;
          }
          JournaledRun(SortMode::FileName, ops, journal);
          return 0;
        },
        std::chrono::seconds(kHangSeconds), false);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, -1) << "the run was to be killed";

    // The undo, killed once after a few files and started again.
    const int undoneBeforeKill = static_cast<int>(random() % 30);
    const ChildResult firstUndo = RunInChild(
        [&](std::string&) {
          RecordingUndo fe;
          fe.stopAt = [&](int done) {
            if (done == undoneBeforeKill) Die();
            return false;
          };
          Undo(fe);
          return 0;
        },
        std::chrono::seconds(kHangSeconds), false);
    ASSERT_FALSE(firstUndo.timedOut);
    const UndoResult undo = Undo();
    EXPECT_EQ(undo.stayed, 0);
    EXPECT_EQ(TakeTree(sandbox.path()), before)
        << "killed at point " << point << ", " << at << ", undo after " << undoneBeforeKill;
  }
}

}  // namespace

namespace {

// A move that failed (the disk was full) and was done later by hand is no move of the run: the
// undo leaves that file where the user put it, and the question counts only what the run moved.
TEST_F(UndoTest, AMoveThatFailedAndWasDoneLaterByHandIsNeverTakenBack) {
  Mp3("Abba - Waterloo.mp3");
  Mp3("Toto - Africa.mp3");
  FaultyOps ops;
  ops.failFor = {"Abba - Waterloo.mp3"};
  RunJournal journal;
  ASSERT_EQ(JournaledRun(SortMode::FileName, ops, journal).end, RunEnd::Finished);
  ASSERT_FALSE(fs::exists(music / "Abba"));  // the folder made for it went again
  fs::create_directory(music / "Abba");
  fs::rename(music / "Abba - Waterloo.mp3", music / "Abba" / "Abba - Waterloo.mp3");

  RecordingUndo fe;
  const UndoResult undo = Undo(fe);
  EXPECT_EQ(undo.end, UndoEnd::Finished);
  EXPECT_EQ(fe.asked, 1u);
  ASSERT_EQ(fe.reports.size(), 1u);
  EXPECT_EQ(fe.reports[0].file, "Toto - Africa.mp3");
  EXPECT_TRUE(fs::exists(music / "Abba" / "Abba - Waterloo.mp3"));
  EXPECT_TRUE(fs::exists(music / "Toto - Africa.mp3"));
}

// A file of the same name, size and time that was in the folder before the run: the run's move
// failed (the name was taken), the user removed the file at the old name; the undo never takes
// the older file out of its folder.
TEST_F(UndoTest, AFileOfTheSameSizeAndTimeThatWasInTheFolderBeforeStays) {
  Mp3("Abba - Waterloo.mp3");
  Mp3("Toto - Africa.mp3");
  fs::create_directory(music / "Abba");
  const fs::path older = music / "Abba" / "Abba - Waterloo.mp3";
  fs::copy_file(music / "Abba - Waterloo.mp3", older);
  fs::last_write_time(older, fs::last_write_time(music / "Abba - Waterloo.mp3"));
  ASSERT_EQ(JournaledRun(SortMode::FileName).end, RunEnd::Finished);
  fs::remove(music / "Abba - Waterloo.mp3");
  const Snapshot before = TakeSnapshot(sandbox.path());

  RecordingUndo fe;
  const UndoResult undo = Undo(fe);
  EXPECT_EQ(undo.back, 1);
  EXPECT_TRUE(fs::exists(older));
  EXPECT_FALSE(fs::exists(music / "Abba - Waterloo.mp3"));
  ExpectNothingLost(before, TakeSnapshot(sandbox.path()));
}

// A folder that cannot be reached once (here, swapped for a link for a moment): its files are
// not yet taken back, not gone; the run stays partly taken back, and the next undo, once the
// folder is back, takes them back and removes it.
TEST_F(UndoTest, AFolderUnreachableOnceIsTriedAgainByTheNextUndo) {
  if (kWindows) GTEST_SKIP() << "a link in a folder's place needs rights Windows rarely gives";
  Mp3("Abba - Waterloo.mp3");
  Mp3("Toto - Africa.mp3");
  const Tree before = TakeTree(sandbox.path());
  ASSERT_EQ(JournaledRun(SortMode::FileName).end, RunEnd::Finished);
  fs::rename(music / "Abba", sandbox / "Abba-away");
  fs::create_directory_symlink(outside, music / "Abba");

  RecordingUndo fe;
  const UndoResult first = Undo(fe);
  EXPECT_EQ(first.end, UndoEnd::Finished);
  EXPECT_EQ(fe.OutcomeOf("Abba - Waterloo.mp3"), UndoOutcome::Unreachable);
  EXPECT_EQ(fe.OutcomeOf("Toto - Africa.mp3"), UndoOutcome::Back);
  EXPECT_EQ(first.gone, 0);
  EXPECT_EQ(first.tryAgain, 1);
  EXPECT_EQ(first.foldersLeft, 1);
  EXPECT_FALSE(first.Complete());
  ASSERT_EQ(ListRunsHere().front().undo.state, UndoState::Partly);

  fs::remove(music / "Abba");
  fs::rename(sandbox / "Abba-away", music / "Abba");
  const UndoResult again = Undo();
  EXPECT_EQ(again.back, 1);
  EXPECT_TRUE(again.Complete());
  EXPECT_EQ(TakeTree(sandbox.path()), before);
  EXPECT_EQ(ListRunsHere().front().undo.state, UndoState::TakenBack);
}

#ifndef _WIN32
// Too few open files for the undo (a limit of a few descriptors, as `ulimit -n 7` gives): at
// whatever limit, what the undo cannot open stays "not yet taken back", never "gone", and the
// run is taken back whole only when every file went back; the next undo, given enough, ends it.
TEST_F(UndoTest, TooFewOpenFilesLeaveTheRestForTheNextUndo) {
  for (int extra = 1; extra <= 8; ++extra) {
    SCOPED_TRACE("descriptors beyond those open: " + std::to_string(extra));
    fs::remove_all(music);
    fs::create_directory(music);
    for (const char* name : {"Abba - Waterloo.mp3", "Abba - Fernando.mp3", "Toto - Africa.mp3"})
      Mp3(name);
    const Tree before = TakeTree(sandbox.path());
    ASSERT_EQ(JournaledRun(SortMode::FileName).end, RunEnd::Finished);
    const ChildResult limited = RunInChild(
        [&](std::string&) {
          rlim_t open = 0;
          for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++open;
          const rlimit limit{open - 1 + static_cast<rlim_t>(extra),
                             open - 1 + static_cast<rlim_t>(extra)};
          if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 9;
          RecordingUndo fe;
          const UndoResult undo = Undo(fe);
          for (const UndoReport& r : fe.reports)
            if (r.outcome == UndoOutcome::Gone) return 10;
          if (undo.end == UndoEnd::Finished && undo.Complete() && undo.back != 3) return 11;
          return 0;
        },
        std::chrono::seconds(kHangSeconds), false);
    ASSERT_FALSE(limited.timedOut);
    EXPECT_EQ(limited.exitCode, 0);
    const UndoResult rest = Undo();
    EXPECT_TRUE(rest.end == UndoEnd::NoRun || rest.Complete());
    EXPECT_EQ(TakeTree(sandbox.path()), before);
  }
}
#endif

// A hard link of the file at its old name (made since the run): the file is in place, and both
// names stay.
TEST_F(UndoTest, AnotherNameOfTheFileAtItsOldNameLeavesBothNames) {
  Mp3("Abba - Waterloo.mp3");
  ASSERT_EQ(JournaledRun(SortMode::FileName).end, RunEnd::Finished);
  fs::create_hard_link(music / "Abba" / "Abba - Waterloo.mp3", music / "Abba - Waterloo.mp3");
  RecordingUndo fe;
  Undo(fe);
  EXPECT_EQ(fe.OutcomeOf("Abba - Waterloo.mp3"), UndoOutcome::InPlace);
  // Wine tells every file's count of links as 1.
  if (!kWindows) {
    EXPECT_EQ(fs::hard_link_count(music / "Abba - Waterloo.mp3"), 2u);
  }
  EXPECT_TRUE(fs::exists(music / "Abba" / "Abba - Waterloo.mp3"));
}

// While a program holds the run's journal (its run at work, or another undo), an undo is Busy
// and changes nothing.
TEST_F(UndoTest, AnUndoWhileTheJournalIsHeldIsBusy) {
  Mp3("Abba - Waterloo.mp3");
  ASSERT_EQ(JournaledRun(SortMode::FileName).end, RunEnd::Finished);
  const Tree after = TakeTree(sandbox.path());
  JournalStore store;
  ASSERT_FALSE(store.Open(false));
  RecordFile held;
  ASSERT_FALSE(held.OpenExisting(store.Directory(), Journals().back().filename().string()));
  RecordingUndo fe;
  EXPECT_EQ(Undo(fe).end, UndoEnd::Busy);
  EXPECT_TRUE(fe.reports.empty());
  EXPECT_EQ(TakeTree(sandbox.path()), after);
  held.Close();
  EXPECT_EQ(Undo().end, UndoEnd::Finished);
}

// The dry run predicts the undo outcome by outcome, files and folders alike.
TEST_F(UndoTest, TheDryRunPredictsTheUndoOutcomeByOutcome) {
  for (const char* name : {"Abba - Waterloo.mp3", "Abba - Fernando.mp3", "Toto - Africa.mp3",
                           "Toto - Rosanna.mp3", "Queen - Bicycle.mp3", "Yes - Owner.mp3"})
    Mp3(name);
  ASSERT_EQ(JournaledRun(SortMode::FileName).end, RunEnd::Finished);
  WriteFile(music / "Abba - Waterloo.mp3", "in the way");                              // name taken
  fs::rename(music / "Toto" / "Toto - Africa.mp3", outside / "away.mp3");              // gone
  WriteFile(music / "Toto" / "Toto - Rosanna.mp3", "another file");                    // replaced
  fs::rename(music / "Queen" / "Queen - Bicycle.mp3", music / "Queen - Bicycle.mp3");  // in place
  WriteFile(music / "Yes" / "notes.txt", "");  // a folder that stays

  RecordingUndo dry, real;
  Undo(dry, true);
  const UndoResult undo = Undo(real);
  const auto outcomes = [](const RecordingUndo& fe) {
    std::map<std::string, UndoOutcome> files;
    for (const UndoReport& r : fe.reports) files[r.file] = r.outcome;
    std::map<std::string, FolderOutcome> folders;
    for (const UndoFolderReport& r : fe.folders) folders[r.folder] = r.outcome;
    return std::make_pair(files, folders);
  };
  EXPECT_EQ(outcomes(dry), outcomes(real));
  EXPECT_EQ(real.OutcomeOf("Abba - Waterloo.mp3"), UndoOutcome::NameTaken);
  EXPECT_EQ(real.OutcomeOf("Toto - Africa.mp3"), UndoOutcome::Gone);
  EXPECT_EQ(real.OutcomeOf("Toto - Rosanna.mp3"), UndoOutcome::Replaced);
  EXPECT_EQ(real.OutcomeOf("Queen - Bicycle.mp3"), UndoOutcome::InPlace);
  EXPECT_EQ(real.OutcomeOf("Yes - Owner.mp3"), UndoOutcome::Back);
  EXPECT_EQ(undo.foldersLeft, 3);  // Abba, Toto and Yes hold something
  EXPECT_EQ(undo.foldersRemoved, 1);
}

// A run's last record tells how it ended and what it moved: stopped mid-run here, finished in
// the other tests; a run whose journal failed writes none, and its undo tells it was cut off.
TEST_F(UndoTest, TheJournalsLastRecordTellsHowTheRunEnded) {
  for (int i = 0; i < 40; ++i)
    Mp3("Band" + std::to_string(i % 3) + " - " + std::to_string(i) + ".mp3");
  ScopedHangLimit limit(kHangSeconds);
  auto fe = FrontEnd(SortMode::FileName);
  fe.onEvents = [&](int position) { fe.stop = position == 30; };
  SystemFileOps ops;
  RunJournal journal;
  const RunResult run = RunSort(fe, ops, tag, 1, &journal);
  journal.Close();
  ASSERT_EQ(run.end, RunEnd::Stopped);
  const Journal read = ParseJournal(ReadFile(Journals().back()));
  EXPECT_EQ(read.damagedAt, std::string::npos);
  EXPECT_EQ(read.end, JournalEnd::Stopped);
  EXPECT_EQ(read.moved, run.sortedCount);
  EXPECT_EQ(read.files, 40);
  EXPECT_EQ(MovesToTakeBack(read), static_cast<std::size_t>(run.sortedCount));
}

}  // namespace
