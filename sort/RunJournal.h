// SPDX-License-Identifier: MIT
// The journal a run writes (records as JournalFormat.h writes them, in a file of the store,
// JournalStore.h). Before its first change the run starts it; it notes each folder it makes and
// each move it is about to make, and commits a batch of moves before it makes them; once they
// were tried it notes their outcomes; the last record tells how it ended. Every method but Start
// does nothing once the journal failed.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "JournalStore.h"

namespace ordalo {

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
  // Notes a move the run is about to make; its number in the run's order.
  unsigned long long MoveAhead(const std::string& file, const std::string& folder,
                               const FileProof& proof);
  // Makes the moves noted so far durable, once the journal is still where the run made it: a
  // journal whose file or state directory was removed or replaced since is no journal any more
  // (no_such_file_or_directory), and the run must end before its next move.
  std::error_code CommitMoves();
  // Notes, and writes at once, what became of the moves numbered from `first`: '1' for a file
  // moved, '0' for a move that failed.
  std::error_code MovesTried(unsigned long long first, std::string_view outcomes);
  void End(JournalEnd end, long long moved, long long files);
  // The journal's file name in the state directory, once started.
  const std::string& Name() const { return name_; }
  // Where it is: its full path once made, the state directory's path before.
  std::string Where() const;

 private:
  // no_such_file_or_directory when the state directory no longer holds this journal's file
  // under its name.
  std::error_code StillInStore() const;

  std::string version_;
  std::string directory_;
  std::string name_;
  unsigned long long movesNoted_ = 0;
};

}  // namespace ordalo
