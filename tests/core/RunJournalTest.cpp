// SPDX-License-Identifier: MIT
// The journal a run writes, seen from the run: each batch's notes are durable before its first
// move, its outcomes follow its moves, and a journal that is gone (its state directory removed
// or replaced) ends the run before its next move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "FileOps.h"
#include "Journal.h"
#include "SortSandbox.h"

using namespace testing_files;

namespace {

// The calls a run makes on its journal's file and on the file system, in their order.
using Calls = std::vector<std::string>;

class RecordingJournal : public RunJournal {
 public:
  explicit RecordingJournal(Calls& calls, const long long* clock = nullptr)
      : calls_(calls), clock_(clock) {}
  // With a clock given, the run's time is what the test makes it.
  long long Clock() const override { return clock_ ? *clock_ : RunJournal::Clock(); }

 protected:
  std::error_code Append(std::string_view bytes) override {
    calls_.push_back("append " + std::string(bytes));
    return RunJournal::Append(bytes);
  }
  std::error_code Sync() override {
    calls_.push_back("sync");
    return RunJournal::Sync();
  }

 private:
  Calls& calls_;
  const long long* clock_;
};

// Records each move as "move FILE" and, with `folders`, the folder beside it ("in FOLDER"); with
// a `clock`, each look at a file takes 100 ms of it and each move 50 ms.
class RecordingOps : public SystemFileOps {
 public:
  explicit RecordingOps(Calls& calls, long long* clock = nullptr,
                        std::size_t handles = HandleBudget(), bool folders = false)
      : SystemFileOps(handles), calls_(calls), clock_(clock), folders_(folders) {}
  std::error_code MoveIntoFolder(const std::string& file, const std::string& folder) override {
    calls_.push_back("move " + file);
    if (folders_) calls_.push_back("in " + folder);
    if (clock_) *clock_ += 50'000'000;
    return SystemFileOps::MoveIntoFolder(file, folder);
  }
  platform::EntryKind LookAt(const std::string& name,
                             platform::FileIdentity* identity = nullptr) const override {
    if (clock_) *clock_ += 100'000'000;
    return SystemFileOps::LookAt(name, identity);
  }

 private:
  Calls& calls_;
  long long* clock_;
  bool folders_;
};

// The moves between one sync and the next, in their order.
std::vector<Calls> MovesByBatch(const Calls& calls) {
  std::vector<Calls> batches(1);
  for (const std::string& call : calls) {
    if (call == "sync" && !batches.back().empty()) batches.emplace_back();
    if (call.starts_with("move ") || call.starts_with("in ")) batches.back().push_back(call);
  }
  if (batches.back().empty()) batches.pop_back();
  return batches;
}

class RunJournalTest : public SortSandbox {
 protected:
  void SetUp() override {
    SortSandbox::SetUp();
    if (fs::exists(JournalDirectory()))
      for (const auto& entry : fs::directory_iterator(JournalDirectory())) fs::remove_all(entry);
  }
  void Files(int count) {
    for (int i = 0; i < count; ++i)
      Mp3("Band" + std::to_string(i % 5) + " - " + std::to_string(i) + ".mp3");
  }
};

// Every move comes after a sync that follows the write of the move's note; and a batch's
// outcomes are written after its last move.
TEST_F(RunJournalTest, EachBatchIsSyncedBeforeItsFirstMove) {
  Files(100);  // batches of 16, then 64, then the rest
  Calls calls;
  RecordingOps ops(calls);
  RecordingJournal journal(calls);
  auto fe = FrontEnd(SortMode::FileName);
  ASSERT_EQ(RunSort(fe, ops, tag, 1, &journal).end, RunEnd::Finished);
  journal.Close();
  int moves = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (!calls[i].starts_with("move ")) continue;
    ++moves;
    const std::string file = calls[i].substr(5);
    const auto noted = std::find_if(
        calls.begin(), calls.begin() + static_cast<long>(i), [&](const std::string& c) {
          return c.starts_with("append ") && c.find(file) != std::string::npos;
        });
    ASSERT_NE(noted, calls.begin() + static_cast<long>(i)) << file << " moved before its note";
    EXPECT_NE(std::find(noted, calls.begin() + static_cast<long>(i), "sync"),
              calls.begin() + static_cast<long>(i))
        << file << " moved before its note was synced";
  }
  EXPECT_EQ(moves, 100);
  const Journal read = ParseJournal(ReadFile(fs::path(journal.Where())));
  ASSERT_EQ(read.moves.size(), 100u);
  for (const JournalMove& move : read.moves) EXPECT_EQ(move.result, MoveResult::Moved);
}

// A batch is sealed, whatever its count, once its deciding and its moves at the last batch's
// pace would take a quarter of a second: each file here takes 100 ms to look at and 50 ms to
// move, so the first batch holds 3 files (nothing is known of the moves yet) and every later one
// 2, not 16 and then 64.
TEST_F(RunJournalTest, ABatchIsSealedByItsAgeAsWellAsByItsCount) {
  Files(31);
  Calls calls;
  long long clock = 0;
  RecordingOps ops(calls, &clock);
  RecordingJournal journal(calls, &clock);
  auto fe = FrontEnd(SortMode::FileName);
  ASSERT_EQ(RunChecked(fe, ops, false, &journal).end, RunEnd::Finished);
  journal.Close();
  const auto batches = MovesByBatch(calls);
  ASSERT_EQ(batches.size(), 15u);
  EXPECT_EQ(batches[0].size(), 3u);
  for (std::size_t i = 1; i < batches.size(); ++i) EXPECT_EQ(batches[i].size(), 2u) << i;
}

// A dry run that holds as many folders at once as the real run beside it.
class DryRunHolding : public DryRunFileOps {
 public:
  explicit DryRunHolding(std::size_t folders) : folders_(folders) {}
  std::size_t FoldersHeldAtOnce() const override { return folders_; }

 private:
  std::size_t folders_;
};

// The folder a file of the test below goes to, in lower case ("" for none): its name up to " - ".
std::string BandKey(const std::string& path) {
  const std::string name = Utf8Path(path).filename().string();
  const auto dash = name.find(" - ");
  std::string key = dash == std::string::npos ? std::string() : name.substr(0, dash);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return key;
}

// Folder names in several spellings, a file whose name the folder already holds, a name taken by
// a file, a file without a folder name, songs with their lyrics and cue sheets, in the file-name
// mode and (each song tagged with the band of its name) the artist mode: the journaled run ends
// as the dry run predicts, tells the files in the order it took them, and notes each move's
// outcome as it came. With more folders than it holds open (here 3 of 6) the file-name mode takes
// the files folder by folder from the start (the folders in the order the list first names them,
// each one's files in the list's order) and no folder comes back once another came; the artist
// mode takes them in the list's order and moves each batch's files folder by folder. With every
// folder held, both take the files and move them in the list's order.
struct HeldFoldersCase {
  const char* name;
  SortMode mode;
  bool fewHeld;
};

void PrintTo(const HeldFoldersCase& c, std::ostream* os) {
  *os << c.name;
}

class FolderByFolderTest : public RunJournalTest,
                           public ::testing::WithParamInterface<HeldFoldersCase> {};

TEST_P(FolderByFolderTest, EveryOutcomeIsTheListOrdersAndTheDryRunPredictsIt) {
  const auto [caseName, mode, fewHeld] = GetParam();
  const char* const bands[] = {"abba", "Toto", "ABBA", "Queen", "Abba", "toto", "Blocked", "Rush"};
  for (int i = 0; i < 48; ++i) {
    const std::string band = bands[i % 8];
    Mp3(band + " - " + std::to_string(i) + ".mp3", band);
  }
  Mp3("Without a folder name.mp3");
  WriteFile(music / "abba - 0.lrc", "lyrics");
  WriteFile(music / "ABBA - 2.cue", "cue sheet");
  WriteFile(music / "Rush - 15.LRC", "lyrics");
  fs::create_directory(music / "Queen");
  WriteFile(music / "Queen" / "Queen - 11.mp3", "the older copy");
  WriteFile(music / "Blocked", "a file, not a folder");
  const Snapshot before = TakeSnapshot(music);

  const FileList listed = ListingOrder();
  const std::size_t held = fewHeld ? 3 : HandleBudget();
  // Without capitals made, each spelling stays as the file names it.
  auto dry = FrontEnd(mode, false);
  DryRunHolding dryOps(held);
  ASSERT_EQ(RunSort(dry, dryOps, tag, 1).end, RunEnd::Finished);

  Calls calls;
  RecordingOps ops(calls, nullptr, held, true);
  RecordingJournal journal(calls);
  auto real = FrontEnd(mode, false);
  ASSERT_EQ(RunChecked(real, ops, false, &journal).end, RunEnd::Finished);
  journal.Close();
  ExpectNothingLost(before, TakeSnapshot(music));

  // The order the files are taken in.
  const bool walksByFolder = fewHeld && mode == SortMode::FileName;
  std::vector<std::string> expected = listed;
  if (walksByFolder) {
    std::map<std::string, std::size_t> firstListed;
    for (std::size_t i = 0; i < listed.size(); ++i) firstListed.try_emplace(BandKey(listed[i]), i);
    std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
      return firstListed[BandKey(a)] < firstListed[BandKey(b)];
    });
  }
  ASSERT_EQ(real.reports.size(), listed.size());
  ASSERT_EQ(dry.reports.size(), listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const FileReport& r = real.reports[i];
    const FileReport& d = dry.reports[i];
    EXPECT_EQ(r.path, expected[i]);
    EXPECT_EQ(d.path, expected[i]);
    EXPECT_EQ(r.folder, d.folder) << r.path;
    EXPECT_EQ(r.outcome, d.outcome) << r.path;
    ASSERT_EQ(r.companions.size(), d.companions.size()) << r.path;
    for (std::size_t c = 0; c < r.companions.size(); ++c) {
      EXPECT_EQ(r.companions[c].name, d.companions[c].name) << r.path;
      EXPECT_EQ(r.companions[c].outcome, FileOutcome::Moved) << r.companions[c].name;
    }
  }
  // Each spelling's folder is named by the first of its files listed.
  std::map<std::string, std::string> firstSpelling;
  for (const std::string& path : listed) {
    const std::string name = Utf8Path(path).filename().string();
    firstSpelling.try_emplace(BandKey(path), name.substr(0, name.find(" - ")));
  }
  firstSpelling["queen"] = "Queen";
  std::map<FileOutcome, int> outcomes;
  for (const FileReport& r : real.reports) {
    ++outcomes[r.outcome];
    if (r.outcome != FileOutcome::Moved) continue;
    std::string key = r.folder;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(r.folder, firstSpelling[key]) << r.path;
  }
  EXPECT_EQ(outcomes[FileOutcome::Moved], 41);
  EXPECT_EQ(outcomes[FileOutcome::TargetExists], 1);
  EXPECT_EQ(outcomes[FileOutcome::FolderBlocked], 6);
  EXPECT_EQ(outcomes[FileOutcome::NoFolderName], 1);
  for (const char* name : {"abba - 0.lrc", "ABBA - 2.cue", "Rush - 15.LRC"}) {
    EXPECT_FALSE(fs::exists(music / name)) << name;
  }
  EXPECT_TRUE(fs::exists(music / firstSpelling["abba"] / "abba - 0.lrc"));
  EXPECT_TRUE(fs::exists(music / firstSpelling["abba"] / "ABBA - 2.cue"));

  // The journal notes each move's outcome as it came.
  const Journal read = ParseJournal(ReadFile(fs::path(journal.Where())));
  std::map<std::string, MoveResult> noted;
  for (const JournalMove& move : read.moves) noted[move.file] = move.result;
  for (const FileReport& r : real.reports) {
    const std::string name = Utf8Path(r.path).filename().string();
    if (r.outcome == FileOutcome::Moved || r.outcome == FileOutcome::TargetExists) {
      EXPECT_EQ(noted[name],
                r.outcome == FileOutcome::Moved ? MoveResult::Moved : MoveResult::Failed)
          << name;
    }
  }

  // With every folder held the songs move in the order they were taken; with few held a
  // folder's moves come together within a batch, and within the run where the files were taken
  // folder by folder.
  if (!fewHeld) {
    std::vector<std::string> songsMoved;
    for (const std::string& call : calls)
      if (call.starts_with("move ") && call.ends_with(".mp3")) songsMoved.push_back(call.substr(5));
    std::vector<std::string> songsTried;
    for (const FileReport& r : real.reports)
      if (r.outcome == FileOutcome::Moved || r.outcome == FileOutcome::TargetExists)
        songsTried.push_back(Utf8Path(r.path).filename().string());
    EXPECT_EQ(songsMoved, songsTried);
    return;
  }
  std::set<std::string> done;
  std::string current;
  for (const Calls& batch : MovesByBatch(calls)) {
    if (!walksByFolder) {
      done.clear();
      current.clear();
    }
    for (const std::string& call : batch) {
      if (!call.starts_with("in ") || call == current) continue;
      EXPECT_TRUE(done.insert(call).second) << call << " again after another folder";
      current = call;
    }
  }
}

const HeldFoldersCase kHeldFoldersCases[] = {
    {"FileNameWithFewerHeldThanFolders", SortMode::FileName, true},
    {"FileNameWithEveryFolderHeld", SortMode::FileName, false},
    {"ArtistWithFewerHeldThanFolders", SortMode::Artist, true},
    {"ArtistWithEveryFolderHeld", SortMode::Artist, false},
};

INSTANTIATE_TEST_SUITE_P(HeldFolders, FolderByFolderTest, ::testing::ValuesIn(kHeldFoldersCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The state directory removed, or put aside with a new one in its place, during a run: the
// run notices at its next commit and ends before the next batch's moves.
struct StateChange {
  const char* what;
  void (*change)(const fs::path& state);
};

void PrintTo(const StateChange& c, std::ostream* os) {
  *os << c.what;
}

const StateChange kStateChanges[] = {
    {"removed", [](const fs::path& state) { fs::remove_all(state); }},
    {"replaced",
     [](const fs::path& state) {
       fs::rename(state, state.parent_path() / "ordalo-before");
       fs::create_directory(state);
     }},
};

class StateDirectoryGone : public RunJournalTest,
                           public testing::WithParamInterface<StateChange> {};

TEST_P(StateDirectoryGone, EndsTheRunBeforeItsNextMove) {
  if (kWindows && GetParam().change == kStateChanges[0].change)
    GTEST_SKIP() << "Windows removes no directory while a file in it is open";
  Files(100);
  auto fe = FrontEnd(SortMode::FileName);
  fe.onEvents = [&](int position) {
    if (position == 20) GetParam().change(JournalDirectory());
  };
  SystemFileOps ops;
  RunJournal journal;
  const RunResult result = RunChecked(fe, ops, false, &journal);
  journal.Close();
  EXPECT_EQ(result.end, RunEnd::JournalFailed);
  EXPECT_EQ(result.sortedCount, 16);  // the first batch, moved before the change
  EXPECT_EQ(result.reason, std::errc::no_such_file_or_directory);
  EXPECT_NE(result.error.find("Protokoll"), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(Changes, StateDirectoryGone, testing::ValuesIn(kStateChanges),
                         [](const auto& info) { return Identifier(info.param.what); });

}  // namespace
