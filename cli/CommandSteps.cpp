// SPDX-License-Identifier: MIT
#include "CommandSteps.h"

#include "CliOptions.h"
#include "CommandLine.h"
#include "FileSystem.h"
#include "JsonLines.h"
#include "Language.h"
#include "PathRules.h"
#include "Permission.h"
#include "SortRun.h"

namespace ordalo {

namespace {

// Why a directory cannot be sorted: not there, no directory, or why it cannot be listed.
std::string DirectoryErrorText(const std::string& directory, const std::error_code& error) {
  // An empty first text means that the directory is not simply missing, so the reason it cannot be
  // listed is told instead.
  std::string text = MissingDirectoryText(directory, error);
  return text.empty() ? ListErrorText(directory, error) : text;
}

}  // namespace

int EndWithError(Output& output, const std::string& message, const std::error_code& reason,
                 int status, bool reasonInBrackets) {
  // Both forms are handed over as functions, and the output decides which to call. They refer to
  // this function's arguments, so they must run before it returns. TerminalText is applied to the
  // text alone; JSON gets the message as it is and does its own escaping.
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
  // Opening is the whole test: the directory is not read here, and an empty error code means
  // success.
  const auto error = platform::OpenDirectory(directory, probe);
  if (!error) return 0;
  return EndWithError(output, DirectoryErrorText(directory, error), error, kWrongUseStatus);
}

int CheckCanChange(Output& output, const std::string& directory) {
  const auto error = platform::CannotChangeDirectory(directory);
  if (!error) return 0;
  return EndWithError(
      output, Fill(Tr("im Verzeichnis \"%s\" lässt sich keine Datei verschieben"), {directory}),
      error, kWrongUseStatus, true);
}

void NotMovedFiles::Tell(Output& output, const std::string& folder, int outcome,
                         const std::error_code& reason, const Render& text, const Render& json) {
  // Counted before anything is told, so files that are only summed up count too; TellClosing takes
  // the exit status from this number.
  ++count_;
  // Without the system's reason, or without a folder, the outcome is the file's own (a name
  // taken, a file that cannot be read), not the folder's.
  if (!reason || folder.empty()) {
    output.Tell(Told::FileNotMoved, text, json);
    return;
  }
  std::string key = folder;
  // The zero bytes keep the parts apart, as no path contains one. The category belongs to the key
  // because the same number can mean different errors in different categories.
  key.append(1, '\0').append(std::to_string(outcome)).append(1, '\0');
  key.append(reason.category().name()).append(1, '\0').append(std::to_string(reason.value()));
  // The size of alike_ is the index its next entry will get, so it must be taken before push_back.
  // An index stays right when the vector grows; a pointer would not.
  const auto [at, first] = index_.try_emplace(std::move(key), alike_.size());
  if (first) {
    alike_.push_back({folder});
    output.Tell(Told::FileNotMoved, text, json);
  } else {
    // With three files alike, the first is told in full and `more` ends at 2, the number in the
    // closing line.
    ++alike_[at->second].more;
    output.Tell(Told::FileNotMovedAlike, text, json);
  }
}

void NotMovedFiles::TellTheAlike(Output& output) const {
  for (const Alike& seen : alike_) {
    if (seen.more == 0) continue;
    output.Tell(Told::NotMovedAlike,
                [&] {
                  return Fill(
                      TrN("ebenso %d weitere Datei (\"%s\"), aus demselben Grund",
                          "ebenso %d weitere Dateien (\"%s\"), aus demselben Grund", seen.more),
                      {seen.more, TerminalText(seen.folder) + kPathSeparator});
                },
                {});
  }
}

int CheckCanAsk(Output& output, const CliOptions& options, const CliStreams& io) {
  // Any one of the three is enough: --yes answers the questions, a dry run needs none, and a
  // terminal can be asked.
  if (options.assumeYes || options.dryRun || io.inIsTerminal) return 0;
  return EndWithError(
      output,
      Tr("keine Rückfrage möglich, die Standardeingabe ist kein Terminal; mit --yes werden "
         "beide Fragen mit \"Ja\" beantwortet"),
      {}, kWrongUseStatus);
}

int TellClosing(Output& output, const Closing& closing) {
  if (closing.notBegun) {
    output.Tell(
        Told::NotBegun, [&] { return closing.notBegunText; }, [] { return DeclinedJson(); });
    return kDoneStatus;
  }
  const bool stopped = closing.stopped;
  closing.notMoved.TellTheAlike(output);
  const Render dryRunStopped = [] {
    return std::string(Tr("Probelauf unterbrochen, nichts wurde verändert."));
  };
  // Only the text of a dry run cut short is replaced; its JSON is still the summary.
  output.Tell(stopped ? Told::Interrupted : Told::Summary,
              stopped && closing.dryRun ? dryRunStopped : closing.summaryText, closing.summaryJson);
  // A stopped run returns kDoneStatus even if files stayed behind; this status does not tell of
  // the stop.
  return !stopped && (closing.notMoved.Count() > 0 || closing.incomplete) ? kNotMovedStatus
                                                                          : kDoneStatus;
}

}  // namespace ordalo
