// SPDX-License-Identifier: MIT
// The journal of a run: what the run is about to change, written before it changes it, so that
// the run can be taken back however it ended (finished, stopped, killed, or cut off by a power
// failure). One file per run in the user's state directory (platform::OpenStateDirectory),
// never in the music folder. docs/reliability.md describes the layout:
//
//   "ORDALO-JOURNAL 1\n", then records: length (4 bytes), CRC-32 of length and content
//   (4 bytes), content: a kind byte and its fields. Numbers are little-endian, texts a 4-byte
//   length and their bytes.
//
// Each run's journal has a companion file of the same name ending in ".undo", where an undo
// notes when it starts and when it has finished, in records of the same form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "FileSystem.h"

namespace ordalo {

// How many runs' journals are kept: a new run removes the oldest beyond these, except those of
// runs that are being taken back or whose undo was cut off.
inline constexpr std::size_t kKeptRuns = 50;

struct JournalHeader {
  long long time = 0;             // nanoseconds since 1970 (UTC) when the run started
  std::string version;            // of the program that ran it
  std::string mode;               // the name of the run's mode (SortModeName)
  std::string directory;          // the directory's full path (platform::FullPathOf)
  unsigned long long device = 0;  // and its identity
  unsigned long long index = 0;
};

// A folder the run made, with its identity; or one it was about to make, whose identity is 0
// (the run was cut off before it noted that): the undo removes that one only when empty.
struct JournalFolder {
  std::string name;
  unsigned long long device = 0;
  unsigned long long index = 0;
};

// A move the run was about to make: the file's name in the directory, the folder it goes to, and
// which file it is (platform::EntryIdentity). The move may not have happened.
struct JournalMove {
  std::string file;
  std::string folder;
  platform::FileIdentity identity;
};

// How the run ended, as its last record says; Unknown when there is none (the run was killed or
// the power failed, or it is still at work).
enum class JournalEnd { Unknown, Finished, Stopped, Failed };

// A journal as read back, up to the first record that is cut off or damaged.
struct Journal {
  bool hasHeader = false;
  JournalHeader header;
  std::vector<JournalFolder> folders;
  std::vector<JournalMove> moves;
  JournalEnd end = JournalEnd::Unknown;
  long long moved = -1;  // files moved, from the last record; -1 without it
  long long files = -1;  // files listed, from the last record; -1 without it
  // The offset of the first byte that could not be read as a record; npos when all could.
  std::size_t damagedAt = std::string::npos;
};

Journal ParseJournal(std::string_view bytes);

// A time of a run (nanoseconds since 1970, UTC) as strftime's `format` writes it, in UTC or in
// the local time.
std::string RunTimeText(long long time, const char* format, bool local);

// How far a run has been taken back, as its companion file says.
enum class UndoState {
  NotTakenBack,
  UnderWay,   // an undo started and did not finish: another one is at work, or it was cut off
  Partly,     // an undo finished, and files stayed that may go back once the way is free
  TakenBack,  // an undo finished, and nothing is left that could go back
};

// The undo's notes as read back: the state, and how many files the last undo that finished put
// back and left. Damage ends the reading as in a journal.
struct UndoNotes {
  UndoState state = UndoState::NotTakenBack;
  long long back = 0;
  long long stayed = 0;
};

UndoNotes ParseUndoNotes(std::string_view bytes);

// Writes one record at the end of a buffer: a kind byte, then numbers and texts; its length and
// check are filled in when the builder goes.
class RecordBuilder {
 public:
  RecordBuilder(std::string& out, char kind);
  ~RecordBuilder();
  RecordBuilder(const RecordBuilder&) = delete;
  RecordBuilder& operator=(const RecordBuilder&) = delete;
  RecordBuilder& Number(unsigned long long value);
  RecordBuilder& Text(std::string_view text);

 private:
  std::string& out_;
  std::size_t start_;
};

// A file of records being appended to, held open and locked while it is written. Records are
// collected in memory and reach the file with a commit, which makes them durable.
class RecordFile {
 public:
  RecordFile() = default;
  virtual ~RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Makes the file `name` in `dir`, beginning with `firstLine` (file_exists when the name is
  // taken), or opens the existing one; either way it is locked, or busy when another holds it.
  std::error_code Create(const platform::Directory& dir, const std::string& name,
                         std::string_view firstLine);
  std::error_code OpenExisting(const platform::Directory& dir, const std::string& name);
  bool IsOpen() const { return file_.IsOpen(); }
  void Close();

  // Adds one record of the given kind; its fields follow through the builder.
  RecordBuilder Add(char kind);
  // Writes the records added since the last commit and makes them durable.
  std::error_code Commit();
  // Writes the records added since the last commit to the file at once, without making them
  // durable: they outlast the program when it is killed, though not a power failure.
  std::error_code WriteNow();
  // How long the last commit took, in nanoseconds.
  long long LastCommitTime() const { return lastCommitTime_; }

 protected:
  // The two steps of a commit; a test replaces them to make the disk fill up or the program die
  // in the middle of a write.
  virtual std::error_code Append(std::string_view bytes);
  virtual std::error_code Sync();

 private:
  // A file that failed once is not written to again: what follows could not be read anyway.
  std::error_code Failed(std::error_code error);

  platform::Handle file_;
  std::string pending_;
  std::string discarded_;  // records added once the file failed
  long long lastCommitTime_ = 0;
};

// The journal a run writes. Before its first change the run starts it; it notes each folder it
// makes and each move it is about to make, and commits them before it makes those moves; the
// last record tells how it ended. Every method but Start does nothing once the journal failed.
class RunJournal : public RecordFile {
 public:
  // `programVersion` goes into the header: the version of the program that runs.
  explicit RunJournal(std::string programVersion = {}) : version_(std::move(programVersion)) {}
  const std::string& ProgramVersion() const { return version_; }

  // Makes the journal in the state directory, with its header, and makes its name durable;
  // then removes the oldest journals beyond kKeptRuns. The state directory is held only while
  // this works: a run holds just the journal's own file open.
  virtual std::error_code Start(const JournalHeader& header);
  // A folder is noted, and written at once, before it is made (FolderAhead), so that a run
  // killed right after making it still names it; FolderMade adds its identity.
  std::error_code FolderAhead(const std::string& name);
  void FolderMade(const std::string& name, const platform::Directory& folder);
  void MoveAhead(const std::string& file, const std::string& folder,
                 const platform::FileIdentity& identity);
  void End(JournalEnd end, long long moved, long long files);
  // The journal's file name in the state directory, once started.
  const std::string& Name() const { return name_; }
  // Where it is: its full path once made, the state directory's path before.
  std::string Where() const;

 private:
  std::string version_;
  std::string directory_;
  std::string name_;
};

// The journals in the user's state directory.
class JournalStore {
 public:
  // Opens the state directory; without `make`, a missing one holds no journals (Open returns
  // no error and the store is empty).
  std::error_code Open(bool make);
  const std::string& Path() const { return path_; }
  const platform::Directory& Directory() const { return directory_; }

  // The journals' file names, the oldest first (their names begin with the time of their run).
  std::vector<std::string> Names() const;
  std::error_code Read(const std::string& name, Journal& out) const;
  UndoNotes ReadUndoNotes(const std::string& name) const;
  // The name of a journal's companion file for the undo's notes.
  static std::string UndoName(const std::string& journalName);
  // A name for a new run's journal, from the time of the run.
  static std::string NameFor(long long time, int attempt);

  // Removes the oldest journals beyond `keep`, except those locked by a program at work on
  // them and those whose undo is under way or was cut off.
  void RemoveOldest(std::size_t keep);

 private:
  std::string path_;
  platform::Directory directory_;
};

// The first lines of the two kinds of files, which tell what they are.
inline constexpr std::string_view kJournalFirstLine = "ORDALO-JOURNAL 1\n";
inline constexpr std::string_view kUndoNotesFirstLine = "ORDALO-UNDO 1\n";

// Record kinds of a run's journal...
inline constexpr char kHeaderRecord = 'H';
inline constexpr char kFolderAheadRecord = 'P';
inline constexpr char kFolderRecord = 'F';
inline constexpr char kMoveRecord = 'M';
inline constexpr char kEndRecord = 'E';
// ...and of an undo's notes.
inline constexpr char kUndoStartRecord = 'U';
inline constexpr char kUndoDoneRecord = 'D';

}  // namespace ordalo
