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
  // Keeps references only, so the options, the terminal and the output must outlive this object.
  // UndoCommand declares it after all three.
  UndoTerminal(const CliOptions& options, Terminal& terminal, Output& output)
      : options_(options), terminal_(terminal), output_(output) {}

  // With assumeYes or in a dry run the question is neither printed nor waited for. Otherwise the
  // end of the input or a signal counts as no, as Terminal::Ask has it.
  bool ConfirmUndo(const JournalHeader& run, std::size_t files) override {
    return options_.assumeYes || options_.dryRun ||
           terminal_.Ask(UndoQuestionText(run, files, options_.directory));
  }
  void JournalDamaged(const std::string& where, std::size_t offset) override {
    // The whole message is escaped once it is put together, since DamagedJournalText inserts the
    // journal's path as it is. The JSON form is left empty.
    output_.Tell(Told::Warning, [&] { return TerminalText(DamagedJournalText(where, offset)); },
                 {});
  }
  void SetProgressMax(int max) override { terminal_.SetProgressMax(max); }
  // Terminal draws nothing for a position until the bar has been made visible, and clamps the
  // position to the maximum set before; the maximum therefore has to come first.
  void SetProgressPosition(int position) override { terminal_.SetProgressPosition(position); }
  void SetProgressVisible(bool visible) override { terminal_.SetProgressVisible(visible); }
  // True after a signal, and also once a line on standard output found its reader gone.
  bool StopRequested() override { return terminal_.StopRequested(); }
  void FileDone(const UndoReport& report) override {
    // Both forms are passed as functions and built only when called. They hold `report` by
    // reference and are valid only until FileDone returns.
    const Render text = [&] { return UndoFileLine(report); };
    const Render json = [&] { return UndoFileJson(report, options_.dryRun); };
    // A dry run tells files that would stay as ordinary file lines, so they are not recorded in
    // notMoved_. In a real run a file left in its folder goes there instead, with its folder,
    // outcome and reason.
    if (options_.dryRun || !LeftInFolder(report.outcome))
      output_.Tell(Told::File, text, json);
    else
      notMoved_.Tell(output_, report.folder, static_cast<int>(report.outcome), report.reason, text,
                     json);
  }
  // A folder of the run that stays is told as a file that stays; one removed, in the summary.
  void FolderDone(const UndoFolderReport& report) override {
    if (report.outcome != FolderOutcome::NotEmpty && report.outcome != FolderOutcome::RemoveFailed)
      return;
    const Render text = [&] { return UndoFolderLine(report); };
    const Render json = [&] { return UndoFolderJson(report, options_.dryRun); };
    if (options_.dryRun)
      output_.Tell(Told::File, text, json);
    else
      notMoved_.Tell(output_, {}, 0, report.reason, text, json);
  }

  // The files that could not be moved back.
  const NotMovedFiles& NotMoved() const { return notMoved_; }

 private:
  const CliOptions& options_;
  Terminal& terminal_;
  Output& output_;
  // Filled by FileDone and FolderDone during a real undo and empty after a dry run. TellEnd reads
  // it, so it is complete only once UndoLatestRun has returned.
  NotMovedFiles notMoved_;
};

std::string UndoSummaryText(const UndoResult& result, bool dryRun, bool stopped) {
  // An undo cut short gets no notes, as its own sentence already points to another --undo.
  const std::string notes =
      stopped ? std::string()
              : UndoEndNotes(result, Tr("Ein weiteres --undo versucht den Rest erneut."));
  // Each count is worded on its own, in singular or plural, and then set into the outer sentence.
  // One file back and three staying give "1 Datei würde zurückverschoben, 3 Dateien blieben in
  // ihren Ordnern".
  if (dryRun)
    return Fill(Tr("Probelauf abgeschlossen. %s, %s."),
                {Fill(TrN("%d Datei würde zurückverschoben", "%d Dateien würden zurückverschoben",
                          result.back),
                      {result.back}),
                 Fill(TrN("%d Datei bliebe in ihrem Ordner", "%d Dateien blieben in ihren Ordnern",
                          result.stayed),
                      {result.stayed})}) +
           notes;
  return UndoCountsText(result, stopped ? Tr("Rücknahme unterbrochen. %s, %s, %s; ein weiteres "
                                             "--undo setzt sie fort.")
                                        : Tr("Rücknahme abgeschlossen. %s, %s, %s.")) +
         notes;
}

// The undo's last words, and its status.
int TellEnd(Output& output, const CliOptions& options, const UndoResult& result,
            const NotMovedFiles& notMoved) {
  const bool stopped = result.end == UndoEnd::Stopped;
  // A stop counts as not begun only while `started` is false; after that, files may already have
  // been moved and the summary has to say so.
  const bool notBegun = result.end == UndoEnd::Declined || (stopped && !result.started);
  // The values are matched by position and the first three are all bool, so a swapped pair would
  // compile unnoticed. The two functions refer to `result` and `options` and must be called before
  // TellEnd returns.
  Closing closing{notBegun,
                  stopped,
                  options.dryRun,
                  notMoved,
                  Tr("Rücknahme nicht begonnen, nichts wurde verändert."),
                  [&] { return UndoSummaryText(result, options.dryRun, stopped); },
                  [&] { return UndoSummaryJson(result, options.dryRun, stopped); }};
  // A real undo over a damaged journal did not take the whole run back.
  closing.incomplete = !options.dryRun && result.damaged;
  return TellClosing(output, closing);
}

}  // namespace

std::string StateErrorText(const std::string& where) {
  return Fill(Tr("Protokoll %s lässt sich nicht bearbeiten"), {where});
}

std::string UndoFolderLine(const UndoFolderReport& report) {
  const std::string folder = '"' + TerminalText(report.folder) + kPathSeparator + '"';
  std::string why = WordsFor(report.outcome).reason;
  // The system's reason is added only when there is one; an error code of 0 leaves the words
  // alone.
  if (report.reason) why += ": " + TerminalText(platform::ReasonText(report.reason));
  return Fill(Tr("Ordner %s bleibt: %s"), {folder, why});
}

// Only a file that stays gets its folder in brackets at the end, after the reason: "a.mp3" bleibt:
// ... ("Jazz/"). Names and folders are escaped here, so the caller can print the line as it is.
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
  // Declared first because the output and the front end both work through it and so must be
  // destroyed before it. With --quiet it never draws the progress bar.
  Terminal terminal(io, stopSignal, !options.quiet);
  const auto output = MakeOutput(options, terminal);
  // A path in double quotes is meant without them, as in a run.
  const std::string directory = UnquotedPath(options.directory);
  // The first check that returns something other than 0 ends the command with that status, before
  // a journal is looked for or a question asked.
  if (const int status = CheckDirectory(*output, directory)) return status;
  if (const int status = CheckCanChange(*output, directory)) return status;
  if (const int status = CheckCanAsk(*output, options, io)) return status;
  UndoTerminal frontEnd(options, terminal, *output);
  const UndoResult result = UndoLatestRun(frontEnd, directory, options.dryRun);
  int status = kDoneStatus;
  // The first three ends share one closing, which sorts out what was done. The others are errors:
  // 2 where there is no run to take back now or the directory fails, 1 where the journal does.
  switch (result.end) {
    case UndoEnd::Finished:
    case UndoEnd::Stopped:
    case UndoEnd::Declined:
      status = TellEnd(*output, options, result, frontEnd.NotMoved());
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
  // Has the last word on the status: after SIGINT (2) a 3 from above becomes 130, and without a
  // signal a gone reader gives 141. Output that could not be written turns even a 0 into 1.
  return terminal.FinalStatus(status);
}

}  // namespace ordalo
