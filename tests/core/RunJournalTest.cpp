// SPDX-License-Identifier: MIT
// The journal a run writes, seen from the run: each batch's notes are durable before its first
// move, its outcomes follow its moves, and a journal that is gone (its state directory removed
// or replaced) ends the run before its next move.
#include <gtest/gtest.h>

#include <algorithm>

#include "FileOps.h"
#include "Journal.h"
#include "SortSandbox.h"

using namespace testing_files;

namespace {

// The calls a run makes on its journal's file and on the file system, in their order.
using Calls = std::vector<std::string>;

class RecordingJournal : public RunJournal {
 public:
  explicit RecordingJournal(Calls& calls) : calls_(calls) {}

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
};

class RecordingOps : public SystemFileOps {
 public:
  explicit RecordingOps(Calls& calls) : calls_(calls) {}
  std::error_code MoveIntoFolder(const std::string& file, const std::string& folder) override {
    calls_.push_back("move " + file);
    return SystemFileOps::MoveIntoFolder(file, folder);
  }

 private:
  Calls& calls_;
};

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
