// SPDX-License-Identifier: MIT
// The store of the journals: a journal's lock keeps a second program out (the undo is then
// busy), and a new run keeps the latest journals, every one at work and every one whose undo is
// under way, and removes the others with their undo's notes.
#include <gtest/gtest.h>

#include <algorithm>

#include "JournalStore.h"
#include "RunJournal.h"
#include "TestFiles.h"

using namespace ordalo;
using namespace testing_files;

namespace {

class JournalStoreTest : public testing::Test {
 protected:
  TempDir state;
  ScopedStateBase base{state.path()};
  JournalStore store;

  void SetUp() override { ASSERT_FALSE(store.Open(true)); }

  // The journal of a run started at `time`, as the run leaves it.
  std::string MakeJournal(long long time) {
    RunJournal journal;
    EXPECT_FALSE(journal.Start({time, "v", "Dateiname", "/m", 1, 2}));
    journal.End(JournalEnd::Finished, 0, 0);
    return journal.Name();
  }
  std::vector<std::string> Left() const { return store.Names(); }
};

TEST_F(JournalStoreTest, AJournalHeldByAnotherIsBusyUntilItLetsGo) {
  const std::string name = MakeJournal(1000000000000000000LL);
  RecordFile held;
  ASSERT_FALSE(held.OpenExisting(store.Directory(), name));
  platform::Handle locked;
  Journal journal;
  EXPECT_EQ(store.LockAndRead(name, locked, journal), std::errc::device_or_resource_busy);
  held.Close();
  EXPECT_FALSE(store.LockAndRead(name, locked, journal));
  EXPECT_TRUE(journal.hasHeader);
  // Now the store's holder keeps the others out.
  RecordFile second;
  EXPECT_EQ(second.OpenExisting(store.Directory(), name), std::errc::device_or_resource_busy);
}

TEST_F(JournalStoreTest, RemovesTheOldestButThoseAtWorkOrUnderUndo) {
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i) names.push_back(MakeJournal(1000000000000000000LL + i));
  // The oldest is at work (held), the second's undo is under way, the third's finished.
  RecordFile atWork;
  ASSERT_FALSE(atWork.OpenExisting(store.Directory(), names[0]));
  for (const int i : {1, 2}) {
    RecordFile notes;
    ASSERT_FALSE(
        notes.Create(store.Directory(), JournalStore::UndoName(names[i]), kUndoNotesFirstLine));
    notes.Add(kUndoStartRecord).Number(1);
    if (i == 2) notes.Add(kUndoDoneRecord).Number(2).Number(1).Number(0).Number(1);
    ASSERT_FALSE(notes.Commit());
  }
  store.RemoveOldest(2);
  EXPECT_EQ(Left(), (std::vector<std::string>{names[0], names[1], names[4], names[5]}));
  EXPECT_TRUE(fs::exists(store.PathOf(JournalStore::UndoName(names[1]))));
  EXPECT_FALSE(fs::exists(store.PathOf(JournalStore::UndoName(names[2]))));
  EXPECT_EQ(store.ReadUndoNotes(names[1]).state, UndoState::UnderWay);
}

TEST_F(JournalStoreTest, NamesSortByTheTimeOfTheirRun) {
  const std::string early = JournalStore::NameFor(1700000000000000001LL, 0);
  EXPECT_EQ(early, "run-20231114-221320-000000001.journal");
  EXPECT_EQ(JournalStore::UndoName(early), "run-20231114-221320-000000001.undo");
  // Made in this order (a second run in the same nanosecond gets the next attempt's name), they
  // are listed in it.
  std::vector<std::string> made;
  for (const long long time : {1700000000000000001LL, 1700000000000000002LL})
    made.push_back(MakeJournal(time));
  made.push_back(MakeJournal(1700000000000000002LL));
  EXPECT_EQ(made[2], JournalStore::NameFor(1700000000000000002LL, 1));
  EXPECT_EQ(Left(), made);
}

}  // namespace
