// SPDX-License-Identifier: MIT
// The record format of the journals (docs/reliability.md describes it):
//
//   "ORDALO-JOURNAL 2\n", then records: length (4 bytes), CRC-32 of length and content
//   (4 bytes), content: a kind byte and its fields. Numbers are 8 bytes little-endian, texts a
//   4-byte length and their bytes.
//
// Each run's journal has a companion file of the same name ending in ".undo", where an undo
// notes when it starts and when it has finished, in records of the same form. This file writes
// and reads the records; RunJournal.h writes a run's journal, JournalStore.h keeps them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FileSystem.h"

namespace ordalo {

// CRC-32 as zlib computes it (reflected polynomial 0xEDB88320), continued from `crc`.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

struct JournalHeader {
  long long time = 0;             // nanoseconds since 1970 (UTC) when the run started
  std::string version;            // of the program that ran it
  std::string mode;               // the name of the run's mode (SortModeName)
  std::string directory;          // the directory's full path (platform::FullPathOf)
  unsigned long long device = 0;  // and its identity
  unsigned long long index = 0;
};

// A folder the run made, with its identity; or one it was about to make, whose identity is 0
// (the run was cut off before it noted that).
struct JournalFolder {
  std::string name;
  unsigned long long device = 0;
  unsigned long long index = 0;
};

// What tells the file a run moved from any other: its identity as platform::EntryIdentity gives
// it, whether the file system keeps a file's number (platform::KeepsFileNumbers), and where it
// does not, a fingerprint of the file's bytes (TakeFingerprint).
struct FileProof {
  platform::FileIdentity identity;
  bool stableNumbers = true;
  bool hasFingerprint = false;
  unsigned long long fingerprint = 0;
  friend bool operator==(const FileProof&, const FileProof&) = default;
};

// What became of a move the journal names: a batch's moves are confirmed once they were tried;
// the last batch of a run that was killed may be unconfirmed.
enum class MoveResult : char { Unconfirmed, Moved, Failed };

// A move the run was about to make: the file's name in the directory, the folder it goes to,
// which file it is, and what became of it.
struct JournalMove {
  unsigned long long number = 0;  // its place among the run's moves, from 0
  std::string file;
  std::string folder;
  FileProof proof;
  MoveResult result = MoveResult::Unconfirmed;
};

// How the run ended, as its last record says; Unknown when there is none (the run was killed or
// the power failed, or it is still at work).
enum class JournalEnd { Unknown, Finished, Stopped, Failed };

// A journal as read back. Damaged or cut bytes are passed over up to the next intact record.
struct Journal {
  int version = 0;  // of the record format; 0 when the first line names none
  bool hasHeader = false;
  JournalHeader header;
  std::vector<JournalFolder> folders;
  std::vector<JournalMove> moves;
  JournalEnd end = JournalEnd::Unknown;
  long long moved = -1;  // files moved, from the end record; -1 without it
  long long files = -1;  // files listed, from the end record; -1 without it
  // The offset of the first byte that could not be read as a record; npos when all could.
  std::size_t damagedAt = std::string::npos;
  // Moves that damage took away: numbered, or counted by the end record, but not read. Where
  // the damage reaches the end of the journal, more may be lost than this tells.
  std::size_t movesLost = 0;
  bool endLost = false;  // damage at the end: no record after it was read
};

Journal ParseJournal(std::string_view bytes);

// How many of a journal's moves may have happened: all but those that failed.
std::size_t MovesToTakeBack(const Journal& journal);

// How far a run has been taken back, as its companion file says.
enum class UndoState {
  NotTakenBack,
  UnderWay,   // an undo started and did not finish: another one is at work, or it was cut off
  Partly,     // an undo finished, and files or folders stayed that may go once the way is free
  TakenBack,  // an undo finished, and nothing of the run is left that could go
};

// The undo's notes as read back: the state, and how many files the last undo that finished put
// back and left.
struct UndoNotes {
  UndoState state = UndoState::NotTakenBack;
  long long back = 0;
  long long stayed = 0;
};

UndoNotes ParseUndoNotes(std::string_view bytes);

// A time of a run (nanoseconds since 1970, UTC) as strftime's `format` writes it, in UTC or in
// the local time.
std::string RunTimeText(long long time, const char* format, bool local);

// Writes one record at the end of a buffer: a kind byte, then numbers and texts; its length and
// check are filled in when the builder goes. The fields between texts are gathered first and
// appended together: a journaled run writes a record for every file it moves.
class RecordBuilder {
 public:
  RecordBuilder(std::string& out, char kind);
  ~RecordBuilder();
  RecordBuilder(const RecordBuilder&) = delete;
  RecordBuilder& operator=(const RecordBuilder&) = delete;
  RecordBuilder& Number(unsigned long long value);
  RecordBuilder& Text(std::string_view text);

 private:
  void Flush();

  std::string& out_;
  std::size_t start_;
  char staged_[64];
  std::size_t stagedBytes_ = 0;
};

// The records of a run's journal, appended to `out`. A move carries its number in the run's
// order (from 0), which the batch's outcome record names.
void AddHeaderRecord(std::string& out, const JournalHeader& header);
void AddFolderAheadRecord(std::string& out, const std::string& name);
void AddFolderRecord(std::string& out, const JournalFolder& folder);
void AddMoveRecord(std::string& out, unsigned long long number, const JournalMove& move);
// The same from the move's parts, as a run notes each of its moves.
void AddMoveRecord(std::string& out, unsigned long long number, std::string_view file,
                   std::string_view folder, const FileProof& proof);
// The outcomes of the moves numbered from `first`: '1' for a file moved, '0' for a move that
// failed.
void AddOutcomeRecord(std::string& out, unsigned long long first, std::string_view outcomes);
// How the run ended, how many files it moved and listed, and how many moves it noted.
void AddEndRecord(std::string& out, JournalEnd end, long long moved, long long files,
                  unsigned long long noted);

// The first lines of the two kinds of files, which tell what they are. A journal of the first
// version (no numbers of moves, no outcomes, no proof beyond the identity) is read as well.
inline constexpr std::string_view kJournalFirstLine = "ORDALO-JOURNAL 2\n";
inline constexpr std::string_view kJournalFirstLineVersion1 = "ORDALO-JOURNAL 1\n";
inline constexpr std::string_view kUndoNotesFirstLine = "ORDALO-UNDO 1\n";

// Record kinds of a run's journal...
inline constexpr char kHeaderRecord = 'H';
inline constexpr char kFolderAheadRecord = 'P';
inline constexpr char kFolderRecord = 'F';
inline constexpr char kMoveRecord = 'M';
inline constexpr char kOutcomeRecord = 'R';
inline constexpr char kEndRecord = 'E';
// ...and of an undo's notes.
inline constexpr char kUndoStartRecord = 'U';
inline constexpr char kUndoDoneRecord = 'D';

}  // namespace ordalo
