// SPDX-License-Identifier: MIT
// The steps the commands of ordalo-cli share: the checks before any question, an error that ends
// a command, and the end of a sort or an undo with its closing text and its status.
#pragma once

#include <string>
#include <system_error>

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

// Says so, with kWrongUseStatus, when a question would have to be asked and standard input is no
// terminal; 0 when it can be asked or need not be.
int CheckCanAsk(Output& output, const CliOptions& options, const CliStreams& io);

// How a sort or an undo ended, for its last words.
enum class Close {
  NotBegun,  // declined, or a signal at a question
  Finished,
  Stopped,  // a signal or a gone reader ended it after the file in hand
};

// The closing words of a sort or an undo: `notBegunText`, or the summary, as text or as its
// JSON object; a dry run cut short says that nothing changed. Returns the status: kNotMovedStatus
// when it finished and `notMoved` files could not be moved (back), else kDoneStatus.
struct Closing {
  Close close;
  bool dryRun;
  int notMoved;
  std::string notBegunText;
  Render summaryText;
  Render summaryJson;
};
int TellClosing(Output& output, const Closing& closing);

}  // namespace ordalo
