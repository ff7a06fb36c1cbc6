// SPDX-License-Identifier: MIT
#include "SortCommand.h"

#include "CommandSteps.h"
#include "FileOps.h"
#include "FileSystem.h"
#include "Journal.h"
#include "JsonLines.h"
#include "Language.h"
#include "OrdaloConfig.h"
#include "Outcomes.h"
#include "PathRules.h"
#include "TagReader.h"

namespace ordalo {

namespace {

// The closing texts only a terminal shows, beside the run's own summary. Their line break is a
// line feed already.
std::string DryRunSummaryText(int fileCount, int sorted) {
  const int notSorted = fileCount - sorted;
  return Fill(Tr("Probelauf abgeschlossen. %s, \n%s."),
              {Fill(TrN("%d Datei von insgesamt %d würde sortiert",
                        "%d Dateien von insgesamt %d würden sortiert", sorted),
                    {sorted, fileCount}),
               Fill(TrN("%d Datei könnte nicht sortiert werden",
                        "%d Dateien könnten nicht sortiert werden", notSorted),
                    {notSorted})});
}

std::string InterruptedSummaryText(const RunResult& result) {
  const int untouched = result.fileCount - result.sortedCount - result.notSortedCount;
  return Fill(Tr("Sortiervorgang unterbrochen. %s, \n%s, %s."),
              {Fill(TrN("%d Datei von insgesamt %d sortiert",
                        "%d Dateien von insgesamt %d sortiert", result.sortedCount),
                    {result.sortedCount, result.fileCount}),
               Fill(TrN("%d Datei konnte nicht sortiert werden",
                        "%d Dateien konnten nicht sortiert werden", result.notSortedCount),
                    {result.notSortedCount}),
               Fill(TrN("%d blieb unberührt", "%d blieben unberührt", untouched), {untouched})});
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
    // A dry run only predicts: nothing in it failed.
    const Render text = [&] { return FileLine(report); };
    const Render json = [&] { return FileJson(report, options_.dryRun); };
    // A file another program took away is no failure of the run: the summary counts it once.
    gone_ += report.outcome == FileOutcome::Gone;
    // A song is told with its companions, and as not moved when it or one of them could not be.
    const CompanionReport* stayed = nullptr;
    for (const CompanionReport& companion : report.companions)
      if (!stayed && CouldNotMove(companion.outcome)) stayed = &companion;
    if (options_.dryRun || (!CouldNotMove(report.outcome) && !stayed))
      output_.Tell(Told::File, text, json);
    else if (CouldNotMove(report.outcome))
      notMoved_.Tell(output_, report.folder, static_cast<int>(report.outcome), report.reason, text,
                     json);
    else
      notMoved_.Tell(output_, report.folder, static_cast<int>(stayed->outcome), stayed->reason,
                     text, json);
  }

  // The files the run meant to move and could not.
  const NotMovedFiles& NotMoved() const { return notMoved_; }
  // How many files were gone at their turns.
  int GoneCount() const { return gone_; }

 private:
  bool Ask(const std::string& text) {
    return options_.assumeYes || options_.dryRun || terminal_.Ask(text);
  }

  const CliOptions& options_;
  Terminal& terminal_;
  Output& output_;
  NotMovedFiles notMoved_;
  int gone_ = 0;
};

// The line the summary adds for the files another program took away before their turns.
std::string GoneText(int gone) {
  return Fill(TrN("%d Datei war zu ihrer Zeit nicht mehr da, ein anderes Programm hat sie "
                  "fortbewegt.",
                  "%d Dateien waren zu ihrer Zeit nicht mehr da, ein anderes Programm hat sie "
                  "fortbewegt.",
                  gone),
              {gone});
}

// The run's last words, and its status.
int TellEnd(Output& output, const CliOptions& options, const RunResult& result,
            const NotMovedFiles& notMoved, int gone) {
  const bool stopped = result.end == RunEnd::Stopped;
  const bool notBegun = result.end == RunEnd::Declined || (stopped && !result.listed);
  // A directory that was gone when the run began: nothing to say but what the run's dialog said.
  if (!notBegun && result.end != RunEnd::Finished && !stopped) return kDoneStatus;
  const int sorted = stopped ? result.sortedCount : result.fileCount - result.notSortedCount;
  const Render summaryText = [&] {
    std::string text =
        stopped          ? InterruptedSummaryText(result)
        : options.dryRun ? DryRunSummaryText(result.fileCount, sorted)
                         : RunTextForTerminal(SummaryText(result.fileCount, result.notSortedCount));
    if (gone > 0) text += '\n' + GoneText(gone);
    return text;
  };
  const Render summaryJson = [&] {
    return SummaryJson(
        {result.fileCount, sorted, result.notSortedCount, options.dryRun, stopped, gone});
  };
  return TellClosing(output, {notBegun, stopped, options.dryRun, notMoved,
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
  TagReader tag;
  return SortCommand(options, io, options.dryRun ? static_cast<FileOps&>(dryRunOps) : systemOps,
                     tag, stopSignal);
}

int SortCommand(const CliOptions& options, const CliStreams& io, FileOps& ops, TagReader& tag,
                const std::atomic<int>* stopSignal, RunJournal* journal) {
  Terminal terminal(io, stopSignal, !options.quiet);
  const auto output = MakeOutput(options, terminal);
  // A path in double quotes is meant without them; the run reads the directory's text so too.
  const std::string directory = UnquotedPath(options.directory);
  if (const int status = CheckDirectory(*output, directory)) return status;
  if (const int status = CheckCanChange(*output, directory)) return status;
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
      status = TellEnd(*output, options, result, frontEnd.NotMoved(), frontEnd.GoneCount());
      break;
  }
  return terminal.FinalStatus(status);
}

}  // namespace ordalo
