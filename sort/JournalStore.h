// SPDX-License-Identifier: MIT
// The journals in the user's state directory (platform::OpenStateDirectory), never in the music
// folder: one file per run, each with a companion file for its undo's notes; the files held
// open and locked while a program writes them; the oldest removed beyond kKeptRuns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "FileSystem.h"
#include "JournalFormat.h"

namespace ordalo {

// How many runs' journals are kept: a new run removes the oldest beyond these, except those of
// runs that are being taken back or whose undo was cut off.
inline constexpr std::size_t kKeptRuns = 50;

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
  RecordBuilder Add(char kind) { return RecordBuilder(Records(), kind); }
  // Writes the records added since the last commit and makes them durable.
  std::error_code Commit();
  // Writes the records added since the last commit to the file at once, without making them
  // durable: they outlast the program when it is killed, though not a power failure.
  std::error_code WriteNow();
  // How long the last commit took, in nanoseconds.
  long long LastCommitTime() const { return lastCommitTime_; }

 protected:
  // Where records go until the next commit; once the file failed, somewhere they are dropped.
  std::string& Records();
  const platform::Handle& File() const { return file_; }
  // The two steps of a commit; a test replaces them to make the disk fill up or the program die
  // in the middle of a write, or to see their order.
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

// The journals in the user's state directory.
class JournalStore {
 public:
  // Opens the state directory; without `make`, a missing one holds no journals (Open returns
  // no error and the store is empty).
  std::error_code Open(bool make);
  const std::string& Path() const { return path_; }
  const platform::Directory& Directory() const { return directory_; }
  // A file's full path in the store.
  std::string PathOf(const std::string& name) const;

  // The journals' file names, the oldest first (their names begin with the time of their run).
  std::vector<std::string> Names() const;
  std::error_code Read(const std::string& name, Journal& out) const;
  // Opens a journal, takes its lock and reads it: busy while its run or another undo holds it.
  // The lock stays with `locked`.
  std::error_code LockAndRead(const std::string& name, platform::Handle& locked,
                              Journal& out) const;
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

}  // namespace ordalo
