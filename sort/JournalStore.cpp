// SPDX-License-Identifier: MIT
#include "JournalStore.h"

#include <algorithm>
#include <chrono>

namespace ordalo {

// Appends records to locked files and keeps a directory of such files, one journal per run.
// Records gather in memory until a commit appends and then syncs them; a file enters file_ only
// once its lock is held, and a failed write closes it. The store names journals by their run's
// time in UTC, so that sorting the names gives their age, and it relies on the locks and the
// undo's notes to decide which old ones may go.
std::error_code RecordFile::Create(const platform::Directory& dir, const std::string& name,
                                   std::string_view firstLine) {
  platform::Handle file;
  if (const auto error = platform::CreateOwnFile(dir, name, file)) return error;
  if (const auto error = platform::LockFile(file)) return error;
  file_ = std::move(file);
  // Only queued here: the first line reaches the file with the first Commit or WriteNow, ahead of
  // the records.
  pending_.assign(firstLine);
  return {};
}

std::error_code RecordFile::OpenExisting(const platform::Directory& dir, const std::string& name) {
  platform::Handle file;
  if (const auto error = platform::OpenOwnFile(dir, name, true, file)) return error;
  if (const auto error = platform::LockFile(file)) return error;
  file_ = std::move(file);
  pending_.clear();
  return {};
}

void RecordFile::Close() {
  file_ = platform::Handle();
}

std::string& RecordFile::Records() {
  if (file_.IsOpen()) return pending_;
  // Emptied on each call, so a caller may go on adding records after a failure without a check and
  // without them piling up.
  discarded_.clear();
  return discarded_;
}

std::error_code RecordFile::Failed(std::error_code error) {
  if (error) file_ = platform::Handle();
  pending_.clear();
  return error;
}

std::error_code RecordFile::Commit() {
  if (!file_.IsOpen()) return std::make_error_code(std::errc::bad_file_descriptor);
  const auto start = std::chrono::steady_clock::now();
  std::error_code error;
  if (!pending_.empty()) error = Append(pending_);
  // Runs even when nothing is pending, so that records WriteNow appended earlier become durable
  // too.
  if (!error) error = Sync();
  lastCommitTime_ =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count();
  return Failed(error);
}

std::error_code RecordFile::WriteNow() {
  if (!file_.IsOpen()) return std::make_error_code(std::errc::bad_file_descriptor);
  if (pending_.empty()) return {};
  const auto error = Append(pending_);
  pending_.clear();
  return Failed(error);
}

std::error_code RecordFile::Append(std::string_view bytes) {
  return platform::AppendToFile(file_, bytes);
}

std::error_code RecordFile::Sync() {
  return platform::SyncFile(file_);
}

std::error_code JournalStore::Open(bool make) {
  const auto error = platform::OpenStateDirectory(make, directory_, path_);
  if (!make && error == std::errc::no_such_file_or_directory) return {};
  return error;
}

std::string JournalStore::PathOf(const std::string& name) const {
  return path_ + platform::kPathSeparator + name;
}

std::vector<std::string> JournalStore::Names() const {
  std::vector<std::string> names;
  if (!directory_.IsOpen()) return names;
  platform::ListDirectory(directory_, [&](std::string_view name, platform::EntryKind, bool) {
    if (name.starts_with("run-") && name.ends_with(".journal")) names.emplace_back(name);
  });
  // By the name before ".journal": a later attempt's "-1" comes after the first's name.
  const auto stem = [](const std::string& name) {
    // Compared whole, "a-1.journal" would come before "a.journal", because '-' sorts before '.';
    // without the ending, "a" is a prefix of "a-1" and comes first.
    return std::string_view(name).substr(0, name.size() - std::string_view(".journal").size());
  };
  std::sort(names.begin(), names.end(),
            [&](const std::string& a, const std::string& b) { return stem(a) < stem(b); });
  return names;
}

namespace {

std::error_code ReadOwnFile(const platform::Directory& dir, const std::string& name,
                            std::string& bytes) {
  platform::Handle file;
  if (const auto error = platform::OpenOwnFile(dir, name, false, file)) return error;
  return platform::ReadWholeFile(file, bytes);
}

}  // namespace

std::error_code JournalStore::Read(const std::string& name, Journal& out) const {
  std::string bytes;
  if (const auto error = ReadOwnFile(directory_, name, bytes)) return error;
  out = ParseJournal(bytes);
  return {};
}

std::error_code JournalStore::LockAndRead(const std::string& name, platform::Handle& locked,
                                          Journal& out) const {
  std::string bytes;
  std::error_code error = platform::OpenOwnFile(directory_, name, false, locked);
  // The lock comes before the read, so that the bytes parsed are not those of a run still writing.
  // On an error `out` is left as it was.
  if (!error) error = platform::LockFile(locked);
  if (!error) error = platform::ReadWholeFile(locked, bytes);
  if (!error) out = ParseJournal(bytes);
  return error;
}

UndoNotes JournalStore::ReadUndoNotes(const std::string& name) const {
  std::string bytes;
  // Notes that are missing or can't be read count as NotTakenBack, with both counts 0.
  if (ReadOwnFile(directory_, UndoName(name), bytes)) return {};
  return ParseUndoNotes(bytes);
}

std::string JournalStore::UndoName(const std::string& journalName) {
  // The name must end in ".journal", as those from Names do: the ending is cut by length,
  // unchecked.
  return journalName.substr(0, journalName.size() - std::string_view(".journal").size()) + ".undo";
}

std::string JournalStore::NameFor(long long time, int attempt) {
  const std::string stamp = RunTimeText(time, "%Y%m%d-%H%M%S", false);
  std::string nanoseconds = std::to_string(time % 1000000000);
  // Padded to nine digits so that names sort as numbers do: a remainder of 42 becomes "000000042".
  nanoseconds.insert(0, 9 - nanoseconds.size(), '0');
  std::string name = std::string("run-") + stamp + "-" + nanoseconds;
  if (attempt > 0) name.append("-").append(std::to_string(attempt));
  return name + ".journal";
}

void JournalStore::RemoveOldest(std::size_t keep) {
  const std::vector<std::string> names = Names();
  // The journals beyond the latest `keep`; one that must stay is kept besides them.
  std::size_t left = names.size();
  for (const std::string& name : names) {
    if (left <= keep) break;
    // Counted down before the checks, so a journal that must stay doesn't cost a newer one its
    // place: with 52 names and `keep` 50, only the two oldest are looked at.
    --left;
    platform::Handle file;
    // A journal another program holds is at work: its run or its undo.
    if (platform::OpenOwnFile(directory_, name, false, file) || platform::LockFile(file)) continue;
    if (ReadUndoNotes(name).state == UndoState::UnderWay) continue;
    // The notes go only once the journal is gone; a journal left without them would read as not
    // taken back.
    if (!platform::RemoveFile(directory_, name)) platform::RemoveFile(directory_, UndoName(name));
  }
}

}  // namespace ordalo
