// SPDX-License-Identifier: MIT
#include "UndoCommand.h"

#include "CommandSteps.h"
#include "JsonLines.h"
#include "Language.h"
#include "Outcomes.h"
#include "PathRules.h"

namespace ordalo {

namespace {

// The undo's question, files and progress, told on the terminal.
class UndoTerminal : public UndoFrontEnd {
 public:
  UndoTerminal(const CliOptions& options, Terminal& terminal, Output& output)
      : options_(options), terminal_(terminal), output_(output) {}

  bool ConfirmUndo(const JournalHeader& run, std::size_t files) override {
    return options_.assumeYes || options_.dryRun ||
           terminal_.Ask(UndoQuestionText(run, files, options_.directory));
  }
  void JournalDamaged(const std::string& where, std::size_t offset) override {
    output_.Tell(Told::Warning, [&] { return TerminalText(DamagedJournalText(where, offset)); },
                 {});
  }
  void SetProgressMax(int max) override { terminal_.SetProgressMax(max); }
  void SetProgressPosition(int position) override { terminal_.SetProgressPosition(position); }
  void SetProgressVisible(bool visible) override { terminal_.SetProgressVisible(visible); }
  bool StopRequested() override { return terminal_.StopRequested(); }
  void FileDone(const UndoReport& report) override {
    const bool failed = !options_.dryRun && Stayed(report.outcome);
    if (failed) ++notMoved_;
    output_.Tell(
        failed ? Told::FileNotMoved : Told::File, [&] { return UndoFileLine(report); },
        [&] { return UndoFileJson(report, options_.dryRun); });
  }

  // How many files could not be moved back.
  int NotMovedCount() const { return notMoved_; }

 private:
  const CliOptions& options_;
  Terminal& terminal_;
  Output& output_;
  int notMoved_ = 0;
};

std::string UndoSummaryText(const UndoResult& result, bool dryRun, bool stopped) {
  if (dryRun)
    return Fill(Tr("Probelauf abgeschlossen. %d Dateien würden zurückverschoben, %d "
                   "Dateien blieben in ihren Ordnern."),
                {result.back, result.stayed});
  return Fill(stopped ? Tr("Rücknahme unterbrochen. %d Dateien zurückverschoben, %d Dateien "
                           "konnten nicht zurückverschoben werden, %d Ordner entfernt; ein "
                           "weiteres --undo setzt sie fort.")
                      : Tr("Rücknahme abgeschlossen. %d Dateien zurückverschoben, %d Dateien "
                           "konnten nicht zurückverschoben werden, %d Ordner entfernt."),
              {result.back, result.stayed, result.foldersRemoved});
}

// The undo's last words, and its status.
int TellEnd(Output& output, const CliOptions& options, const UndoResult& result, int notMoved) {
  const bool stopped = result.end == UndoEnd::Stopped;
  const bool notBegun = result.end == UndoEnd::Declined || (stopped && !result.started);
  return TellClosing(
      output, {notBegun  ? Close::NotBegun
               : stopped ? Close::Stopped
                         : Close::Finished,
               options.dryRun, notMoved, Tr("Rücknahme nicht begonnen, nichts wurde verändert."),
               [&] { return UndoSummaryText(result, options.dryRun, stopped); },
               [&] { return UndoSummaryJson(result, options.dryRun, stopped); }});
}

}  // namespace

std::string UndoQuestionText(const JournalHeader& run, std::size_t files,
                             const std::string& directoryText) {
  return Fill(Tr("Wollen Sie den Sortiervorgang vom %s (%s, %d Dateien) im Ordner \"%s\" "
                 "zurücknehmen ?"),
              {RunTimeText(run.time, "%d.%m.%Y %H:%M", true), run.mode, static_cast<int>(files),
               directoryText});
}

std::string DamagedJournalText(const std::string& where, std::size_t offset) {
  return Fill(Tr("Protokoll %s ist ab Byte %s beschädigt oder unvollständig; gelesen wird, was "
                 "davor steht"),
              {where, std::to_string(offset)});
}

std::string StateErrorText(const std::string& where) {
  return Fill(Tr("Protokoll %s lässt sich nicht bearbeiten"), {where});
}

std::string UndoFileLine(const UndoReport& report) {
  const std::string file = '"' + TerminalText(report.file) + '"';
  const std::string folder = '"' + TerminalText(report.folder) + kPathSeparator + '"';
  if (report.outcome == UndoOutcome::Back) return file + " <- " + folder;
  if (report.outcome == UndoOutcome::InPlace)
    return Fill(Tr("%s liegt schon an seinem Platz"), {file});
  std::string why = WordsFor(report.outcome).reason;
  if (report.reason) why += ": " + TerminalText(platform::ReasonText(report.reason));
  return Fill(Tr("%s bleibt: %s"), {file, why}) + " (" + folder + ")";
}

int UndoCommand(const CliOptions& options, const CliStreams& io,
                const std::atomic<int>* stopSignal) {
  Terminal terminal(io, stopSignal, !options.quiet);
  const auto output = MakeOutput(options, terminal);
  // A path in double quotes is meant without them, as in a run.
  const std::string directory = UnquotedPath(options.directory);
  if (const int status = CheckDirectory(*output, directory)) return status;
  if (const int status = CheckCanAsk(*output, options, io)) return status;
  UndoTerminal frontEnd(options, terminal, *output);
  const UndoResult result = UndoLatestRun(frontEnd, directory, options.dryRun);
  int status = kDoneStatus;
  switch (result.end) {
    case UndoEnd::Finished:
    case UndoEnd::Stopped:
    case UndoEnd::Declined:
      status = TellEnd(*output, options, result, frontEnd.NotMovedCount());
      break;
    case UndoEnd::NoRun:
      status = EndWithError(
          *output,
          Fill(Tr("kein Sortiervorgang in \"%s\", der sich zurücknehmen ließe"), {directory}), {},
          kWrongUseStatus);
      break;
    case UndoEnd::Busy:
      status = EndWithError(
          *output,
          Fill(Tr("der Sortiervorgang in \"%s\" ist gerade in Arbeit (der Lauf selbst oder "
                  "seine Rücknahme, in einem anderen Programm); bitte später noch einmal "
                  "versuchen"),
               {directory}),
          {}, kWrongUseStatus);
      break;
    case UndoEnd::DirectoryError:
      status = EndWithError(*output, ListErrorText(directory, result.reason), result.reason,
                            kWrongUseStatus);
      break;
    case UndoEnd::StateError:
      status =
          EndWithError(*output, StateErrorText(result.journal), result.reason, kFailedStatus, true);
      break;
  }
  return terminal.FinalStatus(status);
}

}  // namespace ordalo
