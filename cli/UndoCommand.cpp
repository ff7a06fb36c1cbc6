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
    const Render text = [&] { return UndoFileLine(report); };
    const Render json = [&] { return UndoFileJson(report, options_.dryRun); };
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
  NotMovedFiles notMoved_;
};

std::string UndoSummaryText(const UndoResult& result, bool dryRun, bool stopped) {
  if (dryRun)
    return Fill(Tr("Probelauf abgeschlossen. %s, %s."),
                {Fill(TrN("%d Datei würde zurückverschoben", "%d Dateien würden zurückverschoben",
                          result.back),
                      {result.back}),
                 Fill(TrN("%d Datei bliebe in ihrem Ordner", "%d Dateien blieben in ihren Ordnern",
                          result.stayed),
                      {result.stayed})}) +
           (stopped ? std::string() : UndoEndNotes(result));
  return UndoCountsText(result, stopped ? Tr("Rücknahme unterbrochen. %s, %s, %s; ein weiteres "
                                             "--undo setzt sie fort.")
                                        : Tr("Rücknahme abgeschlossen. %s, %s, %s.")) +
         (stopped ? std::string() : UndoEndNotes(result));
}

// The undo's last words, and its status.
int TellEnd(Output& output, const CliOptions& options, const UndoResult& result,
            const NotMovedFiles& notMoved) {
  const bool stopped = result.end == UndoEnd::Stopped;
  const bool notBegun = result.end == UndoEnd::Declined || (stopped && !result.started);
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

std::string UndoQuestionText(const JournalHeader& run, std::size_t files,
                             const std::string& directoryText) {
  const int count = static_cast<int>(files);
  return Fill(Tr("Wollen Sie den Sortiervorgang vom %s (%s, %s) im Ordner \"%s\" "
                 "zurücknehmen ?"),
              {RunTimeText(run.time, "%d.%m.%Y %H:%M", true), run.mode,
               Fill(TrN("%d Datei", "%d Dateien", count), {count}), directoryText});
}

std::string DamagedJournalText(const std::string& where, std::size_t offset) {
  return Fill(Tr("Protokoll %s ist ab Byte %s beschädigt oder unvollständig; gelesen wird, was "
                 "sich lesen lässt"),
              {where, std::to_string(offset)});
}

std::string StateErrorText(const std::string& where) {
  return Fill(Tr("Protokoll %s lässt sich nicht bearbeiten"), {where});
}

std::string UndoFolderLine(const UndoFolderReport& report) {
  const std::string folder = '"' + TerminalText(report.folder) + kPathSeparator + '"';
  std::string why = report.outcome == FolderOutcome::NotEmpty ? Tr("er ist nicht leer")
                                                              : Tr("er lässt sich nicht entfernen");
  if (report.reason) why += ": " + TerminalText(platform::ReasonText(report.reason));
  return Fill(Tr("Ordner %s bleibt: %s"), {folder, why});
}

std::string UndoEndNotes(const UndoResult& result) {
  std::string notes;
  const auto add = [&](const std::string& sentence) { notes += ' ' + sentence; };
  if (result.gone > 0)
    add(Fill(TrN("%d Datei ist weder im Ordner noch an ihrem alten Platz, ein anderes Programm "
                 "hat sie fortbewegt.",
                 "%d Dateien sind weder im Ordner noch an ihrem alten Platz, ein anderes Programm "
                 "hat sie fortbewegt.",
                 result.gone),
             {result.gone}));
  if (result.foldersLeft > 0)
    add(Fill(TrN("%d Ordner bleibt.", "%d Ordner bleiben.", result.foldersLeft),
             {result.foldersLeft}));
  if (result.damaged)
    add(Fill(result.damageAtEnd
                 ? TrN("Wegen der Beschädigung des Protokolls ist mindestens %d Datei nicht "
                       "erreichbar.",
                       "Wegen der Beschädigung des Protokolls sind mindestens %d Dateien nicht "
                       "erreichbar.",
                       result.lostToDamage)
                 : TrN("Wegen der Beschädigung des Protokolls ist %d Datei nicht erreichbar.",
                       "Wegen der Beschädigung des Protokolls sind %d Dateien nicht erreichbar.",
                       result.lostToDamage),
             {static_cast<int>(result.lostToDamage)}));
  else if (result.cutOff)
    add(Tr("Das Protokoll endet ohne Abschluss: der Sortiervorgang wurde unterbrochen."));
  if (result.tryAgain > 0 || result.foldersLeft > 0)
    add(Tr("Ein weiteres --undo versucht den Rest erneut."));
  return notes;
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
  if (const int status = CheckCanChange(*output, directory)) return status;
  if (const int status = CheckCanAsk(*output, options, io)) return status;
  UndoTerminal frontEnd(options, terminal, *output);
  const UndoResult result = UndoLatestRun(frontEnd, directory, options.dryRun);
  int status = kDoneStatus;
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
  return terminal.FinalStatus(status);
}

}  // namespace ordalo
