// SPDX-License-Identifier: MIT
#include "RunJournal.h"

namespace ordalo {

std::error_code RunJournal::Start(const JournalHeader& header) {
  JournalStore store;
  name_.clear();
  movesNoted_ = 0;
  std::error_code error = store.Open(true);
  directory_ = store.Path();
  if (error) return error;
  // Only a name already taken leads to another attempt; any other result, success included, ends
  // the loop. After 100 taken names, file_exists is what the caller gets.
  for (int attempt = 0; attempt < 100; ++attempt) {
    name_ = JournalStore::NameFor(header.time, attempt);
    error = Create(store.Directory(), name_, kJournalFirstLine);
    if (error != std::errc::file_exists) break;
  }
  if (error) {
    name_.clear();
    return error;
  }
  AddHeaderRecord(Records(), header);
  // The header and the journal's name are on the disk before the run changes anything.
  error = Commit();
  if (!error) error = platform::SyncDirectory(store.Directory());
  if (error) {
    // A start that fails here takes its file away again, and with the name cleared Where() gives
    // the directory alone.
    Close();
    platform::RemoveFile(store.Directory(), name_);
    name_.clear();
    return error;
  }
  // Old journals go only once the new one is durable, so a failed start costs none of them.
  store.RemoveOldest(kKeptRuns);
  return {};
}

std::string RunJournal::Where() const {
  if (name_.empty()) return directory_;
  return directory_ + platform::kPathSeparator + name_;
}

std::error_code RunJournal::FolderAhead(const std::string& name) {
  AddFolderAheadRecord(Records(), name);
  return WriteNow();
}

void RunJournal::FolderMade(const std::string& name, const platform::Directory& folder) {
  AddFolderRecord(Records(), {name, folder.device, folder.index});
}

unsigned long long RunJournal::MoveAhead(const std::string& file, const std::string& folder,
                                         const FileProof& proof) {
  AddMoveRecord(Records(), movesNoted_, file, folder, proof);
  // The number returned is the one in the record: the first move gets 0, the next 1, and the count
  // is then ready for End.
  return movesNoted_++;
}

std::error_code RunJournal::StillInStore() const {
  JournalStore store;
  platform::FileIdentity named, held;
  std::error_code error = store.Open(false);
  // Opening the store can succeed with no directory open; that counts as the journal being gone.
  if (!error && !store.Directory().IsOpen())
    error = std::make_error_code(std::errc::no_such_file_or_directory);
  if (!error) error = platform::EntryIdentity(store.Directory(), name_, named);
  if (!error) error = platform::HandleIdentity(File(), held);
  // The name may exist and yet be another file, so the entry under the name is compared with the
  // file held open, by device and index.
  if (!error && (named.device != held.device || named.index != held.index))
    error = std::make_error_code(std::errc::no_such_file_or_directory);
  return error;
}

std::error_code RunJournal::CommitMoves() {
  if (!IsOpen()) return std::make_error_code(std::errc::bad_file_descriptor);
  if (const auto error = StillInStore()) {
    // Once closed, a later CommitMoves stops at its first check, and End commits nothing.
    Close();
    return error;
  }
  return Commit();
}

std::error_code RunJournal::MovesTried(unsigned long long first, std::string_view outcomes) {
  // A batch without moves leaves no outcome record.
  if (outcomes.empty()) return {};
  AddOutcomeRecord(Records(), first, outcomes);
  return WriteNow();
}

void RunJournal::End(JournalEnd end, long long moved, long long files) {
  AddEndRecord(Records(), end, moved, files, movesNoted_);
  if (IsOpen()) Commit();
}

}  // namespace ordalo
