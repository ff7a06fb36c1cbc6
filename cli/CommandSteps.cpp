// SPDX-License-Identifier: MIT
#include "CommandSteps.h"

#include "CliOptions.h"
#include "FileSystem.h"
#include "JsonLines.h"
#include "Language.h"
#include "SortRun.h"

namespace ordalo {

namespace {

// Why a directory cannot be sorted: not there, no directory, or why it cannot be listed.
std::string DirectoryErrorText(const std::string& directory, const std::error_code& error) {
  if (error == std::errc::no_such_file_or_directory)
    return Fill(Tr("Verzeichnis \"%s\" nicht gefunden"), {directory});
  if (error == std::errc::not_a_directory)
    return Fill(Tr("\"%s\" ist kein Verzeichnis"), {directory});
  return ListErrorText(directory, error);
}

}  // namespace

int EndWithError(Output& output, const std::string& message, const std::error_code& reason,
                 int status, bool reasonInBrackets) {
  output.Tell(
      Told::Error,
      [&] {
        std::string text = TerminalText(message);
        if (reasonInBrackets && reason)
          text += " (" + TerminalText(platform::ReasonText(reason)) + ')';
        return text;
      },
      [&] { return ErrorJson(message, reason, status); });
  return status;
}

int CheckDirectory(Output& output, const std::string& directory) {
  platform::Directory probe;
  const auto error = platform::OpenDirectory(directory, probe);
  if (!error) return 0;
  return EndWithError(output, DirectoryErrorText(directory, error), error, kWrongUseStatus);
}

int CheckCanAsk(Output& output, const CliOptions& options, const CliStreams& io) {
  if (options.assumeYes || options.dryRun || io.inIsTerminal) return 0;
  return EndWithError(
      output,
      Tr("keine Rückfrage möglich, die Standardeingabe ist kein Terminal; mit --yes werden "
         "beide Fragen mit \"Ja\" beantwortet"),
      {}, kWrongUseStatus);
}

int TellClosing(Output& output, const Closing& closing) {
  if (closing.close == Close::NotBegun) {
    output.Tell(
        Told::NotBegun, [&] { return closing.notBegunText; }, [] { return DeclinedJson(); });
    return kDoneStatus;
  }
  const bool stopped = closing.close == Close::Stopped;
  const Render dryRunStopped = [] {
    return std::string(Tr("Probelauf unterbrochen, nichts wurde verändert."));
  };
  output.Tell(stopped ? Told::Interrupted : Told::Summary,
              stopped && closing.dryRun ? dryRunStopped : closing.summaryText, closing.summaryJson);
  return !stopped && closing.notMoved > 0 ? kNotMovedStatus : kDoneStatus;
}

}  // namespace ordalo
