// SPDX-License-Identifier: MIT
// The journal's record format against a checked-in golden journal (tests/data/journal-2.golden,
// written by hand with zlib's CRC-32): the program writes exactly its bytes and reads back
// exactly its fields; damage is passed over up to the next intact record, and a journal of the
// first version is read too.
#include <gtest/gtest.h>

#include <string>

#include "GoldenJournal.h"
#include "JournalFormat.h"

using namespace ordalo;

namespace {

std::string Golden() {
  return std::string(reinterpret_cast<const char*>(kGoldenJournal), sizeof kGoldenJournal);
}

JournalHeader GoldenHeader() {
  return {1700000000123456789LL, "2.0.0", "Dateiname", "/musik/Hoer-Spiele", 2049, 131073};
}

JournalMove GoldenMove(int which) {
  JournalMove move;
  if (which == 0) {
    move.file = "Abba - Waterloo.mp3";
    move.folder = "Abba";
    move.proof.identity = {2049, 131075, 4096, 1690000000000000000LL, 0};
  } else {
    move.number = 1;
    move.file = "Toto - Africa.mp3";
    move.folder = "Toto";
    move.proof.identity = {2049, 131076, 5000, 1690000000500000000LL, 0};
    move.proof.stableNumbers = false;
    move.proof.hasFingerprint = true;
    move.proof.fingerprint = 0x1234567890ABCDEFULL;
  }
  return move;
}

std::string WriteGolden() {
  std::string out(kJournalFirstLine);
  AddHeaderRecord(out, GoldenHeader());
  AddFolderAheadRecord(out, "Abba");
  AddFolderRecord(out, {"Abba", 2049, 131074});
  AddMoveRecord(out, 0, GoldenMove(0));
  AddMoveRecord(out, 1, GoldenMove(1));
  AddOutcomeRecord(out, 0, "10");
  AddEndRecord(out, JournalEnd::Finished, 1, 3, 2);
  return out;
}

TEST(JournalFormat, TheCrcIsZlibs) {
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32(""), 0u);
  // Continued over two parts as over the whole.
  EXPECT_EQ(Crc32("56789", Crc32("1234")), 0xCBF43926u);
  // The golden header record's check, as zlib computed it when the file was written.
  const std::string golden = Golden();
  const std::size_t at = kJournalFirstLine.size() + 4;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(golden[at + i]); };
  EXPECT_EQ(byte(0) | byte(1) << 8 | byte(2) << 16 | static_cast<unsigned>(byte(3)) << 24,
            0x4cd0806bu);
}

TEST(JournalFormat, WritesTheGoldenJournalByteForByte) {
  EXPECT_EQ(WriteGolden(), Golden());
}

TEST(JournalFormat, ReadsTheGoldenJournalFieldByField) {
  const Journal journal = ParseJournal(Golden());
  EXPECT_EQ(journal.version, 2);
  EXPECT_EQ(journal.damagedAt, std::string::npos);
  ASSERT_TRUE(journal.hasHeader);
  const JournalHeader h = GoldenHeader();
  EXPECT_EQ(journal.header.time, h.time);
  EXPECT_EQ(journal.header.version, h.version);
  EXPECT_EQ(journal.header.mode, h.mode);
  EXPECT_EQ(journal.header.directory, h.directory);
  EXPECT_EQ(journal.header.device, h.device);
  EXPECT_EQ(journal.header.index, h.index);
  ASSERT_EQ(journal.folders.size(), 1u);  // the note ahead and the folder made are one
  EXPECT_EQ(journal.folders[0].name, "Abba");
  EXPECT_EQ(journal.folders[0].index, 131074u);
  ASSERT_EQ(journal.moves.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const JournalMove want = GoldenMove(i);
    EXPECT_EQ(journal.moves[i].number, want.number);
    EXPECT_EQ(journal.moves[i].file, want.file);
    EXPECT_EQ(journal.moves[i].folder, want.folder);
    EXPECT_EQ(journal.moves[i].proof, want.proof);
  }
  EXPECT_EQ(journal.moves[0].result, MoveResult::Moved);
  EXPECT_EQ(journal.moves[1].result, MoveResult::Failed);
  EXPECT_EQ(MovesToTakeBack(journal), 1u);
  EXPECT_EQ(journal.end, JournalEnd::Finished);
  EXPECT_EQ(journal.moved, 1);
  EXPECT_EQ(journal.files, 3);
}

// Each end a run can have is read as written; a journal without its end record (a run killed,
// or cut at a record's boundary) is no damage but a run whose end is unknown.
TEST(JournalFormat, EveryEndIsReadAndAMissingOneIsUnknown) {
  for (const JournalEnd end : {JournalEnd::Finished, JournalEnd::Stopped, JournalEnd::Failed}) {
    std::string out(kJournalFirstLine);
    AddHeaderRecord(out, GoldenHeader());
    AddEndRecord(out, end, 4, 9, 5);
    const Journal journal = ParseJournal(out);
    EXPECT_EQ(journal.end, end);
    EXPECT_EQ(journal.damagedAt, std::string::npos);
    EXPECT_EQ(journal.moved, 4);
  }
  const std::string golden = Golden();
  const Journal cut = ParseJournal(golden.substr(0, golden.rfind('E') - 8));
  EXPECT_EQ(cut.end, JournalEnd::Unknown);
  EXPECT_EQ(cut.damagedAt, std::string::npos);
  EXPECT_EQ(cut.moves.size(), 2u);
}

// A damaged record is passed over: the records after it are read, and the moves it hid are
// counted by the numbers and the end record.
TEST(JournalFormat, DamageIsPassedOverAndTheMovesItHidesAreCounted) {
  std::string damaged = Golden();
  const std::size_t first = damaged.find("Abba - Waterloo");
  damaged[first] ^= 0x01;
  const Journal journal = ParseJournal(damaged);
  EXPECT_EQ(journal.damagedAt, damaged.rfind('M', first) - 8);
  EXPECT_FALSE(journal.endLost);
  ASSERT_EQ(journal.moves.size(), 1u);
  EXPECT_EQ(journal.moves[0].file, "Toto - Africa.mp3");
  EXPECT_EQ(journal.movesLost, 1u);
  EXPECT_EQ(journal.end, JournalEnd::Finished);
  // Without a first line it is no journal at all.
  EXPECT_FALSE(ParseJournal("ORDALO-JOURNAL 9\n").hasHeader);
}

// A journal of the first version: moves without numbers, proof or outcomes, unconfirmed.
TEST(JournalFormat, AJournalOfTheFirstVersionIsRead) {
  std::string out(kJournalFirstLineVersion1);
  AddHeaderRecord(out, GoldenHeader());
  RecordBuilder(out, kMoveRecord)
      .Text("Abba - Waterloo.mp3")
      .Text("Abba")
      .Number(2049)
      .Number(131075)
      .Number(4096)
      .Number(1690000000000000000ULL);
  RecordBuilder(out, kEndRecord).Number(1).Number(1).Number(3);
  const Journal journal = ParseJournal(out);
  EXPECT_EQ(journal.version, 1);
  EXPECT_EQ(journal.damagedAt, std::string::npos);
  ASSERT_EQ(journal.moves.size(), 1u);
  EXPECT_EQ(journal.moves[0].result, MoveResult::Unconfirmed);
  EXPECT_TRUE(journal.moves[0].proof.stableNumbers);
  EXPECT_EQ(journal.moves[0].proof.identity.index, 131075u);
  EXPECT_EQ(journal.end, JournalEnd::Finished);
}

}  // namespace
