// SPDX-License-Identifier: MIT
// The steps the commands of ordalo-cli share: the checks before any question, an error that ends
// a command, and the end of a sort or an undo with its closing text and its status.
#pragma once

#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "Output.h"

namespace ordalo {

struct CliOptions;

// Tells an error that ends the command, with the system's reason in brackets when asked (the
// JSON object always carries it); returns `status`.
int EndWithError(Output& output, const std::string& message, const std::error_code& reason,
                 int status, bool reasonInBrackets = false);

// Says so, with kWrongUseStatus, when `directory` (as the command reads it: without the double
// quotes around it) is not there, is no directory or cannot be listed: before any question.
// 0 when it can be listed.
int CheckDirectory(Output& output, const std::string& directory);

// Says so once, with kWrongUseStatus, when no file of `directory` can be moved (a directory
// without the right to write into it, a file system mounted read-only), rather than once for
// each file: before any question. 0 when it can be changed.
int CheckCanChange(Output& output, const std::string& directory);

// Says so, with kWrongUseStatus, when a question would have to be asked and standard input is no
// terminal; 0 when it can be asked or need not be.
int CheckCanAsk(Output& output, const CliOptions& options, const CliStreams& io);

// The files a sort or an undo could not move (back). The first that stays out of a folder for
// a reason of the system's is told in full; the next ones out of the same folder for the same
// reason only with -v and as JSON objects, and counted in one line before the summary, so that
// a folder without the right to write into it is one line, not one for each file.
class NotMovedFiles {
 public:
  // Tells a file that could not be moved: its folder, its outcome and the system's reason decide
  // whether it is told in full.
  void Tell(Output& output, const std::string& folder, int outcome, const std::error_code& reason,
            const Render& text, const Render& json);
  // The count of those told after the first, for each folder: before the summary.
  void TellTheAlike(Output& output) const;
  int Count() const { return count_; }

 private:
  struct Alike {
    std::string folder;
    int more = 0;  // the files after the first
  };
  std::vector<Alike> alike_;  // in the order their first file was told
  // Where each folder, outcome and reason stands in alike_.
  std::unordered_map<std::string, std::size_t> index_;
  int count_ = 0;
};

// The closing words of a sort or an undo: `notBegunText` when it never began (declined, or a
// signal at a question); else the count of the files not moved alike (NotMovedFiles), then the
// summary, as text or as its JSON object, where a dry run cut short says that nothing changed.
// Returns the status: kNotMovedStatus when it finished and files could not be moved (back),
// else kDoneStatus.
struct Closing {
  bool notBegun;
  bool stopped;  // a signal or a gone reader ended it after the file in hand
  bool dryRun;
  const NotMovedFiles& notMoved;
  std::string notBegunText;
  Render summaryText;
  Render summaryJson;
  // Something of it stayed besides the files told (a damaged journal hid moves): status 3 too.
  bool incomplete = false;
};
int TellClosing(Output& output, const Closing& closing);

}  // namespace ordalo
