// SPDX-License-Identifier: MIT
#include "SortCommand.h"

#include "CommandSteps.h"
#include "FileOps.h"
#include "FileSystem.h"
#include "Journal.h"
#include "JsonLines.h"
#include "Language.h"
#include "MP3Tag.h"
#include "OrdaloConfig.h"
#include "Outcomes.h"
#include "PathRules.h"

namespace ordalo {

namespace {

// The closing texts only a terminal shows, beside the run's own summary. Their line break is a
// line feed already.
std::string DryRunSummaryText(int fileCount, int sorted) {
  return Fill(Tr("Probelauf abgeschlossen. %d Dateien von insgesamt %d würden sortiert, \n"
                 "%d Dateien könnten nicht sortiert werden."),
              {sorted, fileCount, fileCount - sorted});
}

std::string InterruptedSummaryText(const RunResult& result) {
  const int untouched = result.fileCount - result.sortedCount - result.notSortedCount;
  return Fill(Tr("Sortiervorgang unterbrochen. %d Dateien von insgesamt %d sortiert, \n"
                 "%d Dateien konnten nicht sortiert werden, %d blieben unberührt."),
              {result.sortedCount, result.fileCount, result.notSortedCount, untouched});
}

// The run's questions and files, told on the terminal.
class SortTerminal : public SortFrontEnd {
 public:
  SortTerminal(const CliOptions& options, Terminal& terminal, Output& output)
      : options_(options), terminal_(terminal), output_(output) {}

  std::string DirectoryText() override { return options_.directory; }
  bool IsModeChecked(SortMode mode) override { return mode == options_.mode; }
  bool CapitaliseChecked() override { return options_.capitalise; }
  FormatSet Formats() override { return options_.formats; }
  bool MovesCompanions() override { return options_.companions; }
  bool AskConfirmation(const std::string& text) override { return Ask(text); }
  bool AskWarning(const std::string& text) override { return Ask(text); }
  // The summary, in the form the run's end asks for, is told by the command's end.
  void ShowMessage(const std::string&) override { terminal_.ClearProgress(); }
  void SetProgressMax(int max) override { terminal_.SetProgressMax(max); }
  void SetProgressPosition(int position) override { terminal_.SetProgressPosition(position); }
  void SetProgressVisible(bool visible) override { terminal_.SetProgressVisible(visible); }
  void ProcessPendingEvents() override {}
  bool StopRequested() override { return terminal_.StopRequested(); }

  void FileDone(const FileReport& report) override {
    // A dry run only predicts: nothing in it failed. A song is told with its companions, and
    // as not moved when it or one of them could not be.
    int notMoved = options_.dryRun || !CouldNotMove(report.outcome) ? 0 : 1;
    for (const CompanionReport& companion : report.companions)
      if (!options_.dryRun && CouldNotMove(companion.outcome)) ++notMoved;
    notMoved_ += notMoved;
    const bool failed = notMoved > 0;
    output_.Tell(
        failed ? Told::FileNotMoved : Told::File, [&] { return FileLine(report); },
        [&] { return FileJson(report, options_.dryRun); });
  }

  // How many files the run meant to move and could not.
  int NotMovedCount() const { return notMoved_; }

 private:
  bool Ask(const std::string& text) {
    return options_.assumeYes || options_.dryRun || terminal_.Ask(text);
  }

  const CliOptions& options_;
  Terminal& terminal_;
  Output& output_;
  int notMoved_ = 0;
};

// The run's last words, and its status.
int TellEnd(Output& output, const CliOptions& options, const RunResult& result, int notMoved) {
  const bool stopped = result.end == RunEnd::Stopped;
  const bool notBegun = result.end == RunEnd::Declined || (stopped && !result.listed);
  // A directory that was gone when the run began: nothing to say but what the run's dialog said.
  if (!notBegun && result.end != RunEnd::Finished && !stopped) return kDoneStatus;
  const int sorted = stopped ? result.sortedCount : result.fileCount - result.notSortedCount;
  const Render summaryText = [&] {
    if (stopped) return InterruptedSummaryText(result);
    if (options.dryRun) return DryRunSummaryText(result.fileCount, sorted);
    return RunTextForTerminal(SummaryText(result.fileCount, result.notSortedCount));
  };
  const Render summaryJson = [&] {
    return SummaryJson({result.fileCount, sorted, result.notSortedCount, options.dryRun, stopped});
  };
  return TellClosing(output, {notBegun  ? Close::NotBegun
                              : stopped ? Close::Stopped
                                        : Close::Finished,
                              options.dryRun, notMoved,
                              Tr("Sortiervorgang nicht gestartet, nichts wurde verändert."),
                              summaryText, summaryJson});
}

}  // namespace

namespace {

// Where a file went, or why it stays, with the system's reason where it gave one.
std::string OneFileLine(std::string_view name, const std::string& folderName, FileOutcome outcome,
                        const std::error_code& reason) {
  const std::string file = '"' + TerminalText(name) + '"';
  const std::string folder =
      folderName.empty() ? "" : '"' + TerminalText(folderName) + kPathSeparator + '"';
  if (outcome == FileOutcome::Moved) return file + " -> " + folder;
  std::string why = WordsFor(outcome).reason;
  if (reason) why += ": " + TerminalText(platform::ReasonText(reason));
  std::string line = Fill(Tr("%s bleibt: %s"), {file, why});
  if (!folder.empty()) line += " (" + folder + ")";
  return line;
}

}  // namespace

std::string FileLine(const FileReport& report) {
  std::string line =
      OneFileLine(ExtractFileName(report.path), report.folder, report.outcome, report.reason);
  // Each companion on a line of its own below its song, indented.
  for (const CompanionReport& companion : report.companions)
    line +=
        "\n  " + OneFileLine(companion.name, report.folder, companion.outcome, companion.reason);
  return line;
}

int SortCommand(const CliOptions& options, const CliStreams& io,
                const std::atomic<int>* stopSignal) {
  SystemFileOps systemOps;
  DryRunFileOps dryRunOps;
  TMP3Tag tag;
  return SortCommand(options, io, options.dryRun ? static_cast<FileOps&>(dryRunOps) : systemOps,
                     tag, stopSignal);
}

int SortCommand(const CliOptions& options, const CliStreams& io, FileOps& ops, TMP3Tag& tag,
                const std::atomic<int>* stopSignal, RunJournal* journal) {
  Terminal terminal(io, stopSignal, !options.quiet);
  const auto output = MakeOutput(options, terminal);
  // A path in double quotes is meant without them; the run reads the directory's text so too.
  if (const int status = CheckDirectory(*output, UnquotedPath(options.directory))) return status;
  // A real run keeps a journal; where none can be made, it does not start, as said before the
  // questions where the state directory cannot be made.
  RunJournal ownJournal(ORDALO_VERSION);
  if (options.dryRun || !options.journal) {
    journal = nullptr;
  } else if (!journal) {
    journal = &ownJournal;
  }
  if (journal) {
    JournalStore store;
    if (const auto error = store.Open(true))
      return EndWithError(*output, JournalStartErrorText(store.Path(), error), error,
                          kWrongUseStatus);
  }
  if (const int status = CheckCanAsk(*output, options, io)) return status;
  tag.SetReadsId3v2(!options.id3v1Only);
  SortTerminal frontEnd(options, terminal, *output);
  const RunResult result = RunSort(frontEnd, ops, tag, options.jobs, journal);
  int status = kDoneStatus;
  switch (result.end) {
    case RunEnd::ListError:
    case RunEnd::JournalUnwritable:
      status = EndWithError(*output, result.error, result.reason, kWrongUseStatus);
      break;
    case RunEnd::JournalFailed:
      status = EndWithError(*output, result.error, result.reason, kFailedStatus);
      break;
    case RunEnd::Stopped:
    case RunEnd::Finished:
    case RunEnd::Declined:
    case RunEnd::NoDirectory:
      status = TellEnd(*output, options, result, frontEnd.NotMovedCount());
      break;
  }
  return terminal.FinalStatus(status);
}

}  // namespace ordalo
