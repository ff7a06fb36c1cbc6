// SPDX-License-Identifier: MIT
#include "UndoCli.h"

#include <ostream>

#include "CliFrontEnd.h"
#include "JsonLines.h"
#include "Language.h"
#include "PathRules.h"

namespace ordalo {

namespace {

// Carries out two commands on journaled runs, taking the latest one back and listing them, and
// words what they print. The undo checks its directory and whether it can ask, hands the front end
// to UndoLatestRun, and lets the end that comes back choose the closing words and the exit status.
// The list reads the journals and prints a row of padded columns or a JSON object for a run. File
// and folder lines escape control characters themselves; the question and the journal messages
// come back unescaped.
const char* StayReason(UndoOutcome outcome) {
  switch (outcome) {
    case UndoOutcome::NameTaken:
      return Tr("sein alter Name ist inzwischen vergeben");
    case UndoOutcome::Gone:
      return Tr("nicht mehr im Ordner");
    case UndoOutcome::Replaced:
      return Tr("im Ordner liegt eine andere Datei dieses Namens");
    case UndoOutcome::Unprovable:
      return Tr(
          "auf diesem Dateisystem lässt sich nicht belegen, dass es die verschobene Datei "
          "ist");
    case UndoOutcome::Unreachable:
      return Tr("im Moment nicht erreichbar, ein weiteres --undo versucht es erneut");
    case UndoOutcome::MoveFailed:
      return Tr("Zurückverschieben nicht möglich");
    // These two outcomes have nothing to explain. UndoFileLine returns before it asks for a reason
    // in either case, so the empty text below never ends up after "bleibt:".
    case UndoOutcome::Back:
    case UndoOutcome::InPlace:
      break;
  }
  return "";
}

const char* RunEndWord(JournalEnd end) {
  switch (end) {
    case JournalEnd::Finished:
      return Tr("fertig");
    case JournalEnd::Stopped:
      return Tr("abgebrochen");
    case JournalEnd::Failed:
      return Tr("Fehler");
    // A journal without a known end is shown as "unterbrochen", as a run cut off before it noted
    // how it ended. With its 12 characters this is the longest of the untranslated words and just
    // fills its column in ListJournaledRuns.
    case JournalEnd::Unknown:
      break;
  }
  return Tr("unterbrochen");
}

const char* UndoStateWord(UndoState state) {
  switch (state) {
    case UndoState::NotTakenBack:
      return Tr("nein");
    case UndoState::UnderWay:
      return Tr("begonnen");
    case UndoState::Partly:
      return Tr("teilweise");
    case UndoState::TakenBack:
      return Tr("ja");
  }
  return "";
}

// A column of the list of runs: the text and blanks up to `width` characters.
std::string Column(const std::string& text, std::size_t width, bool right = false) {
  std::size_t characters = 0;
  // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are passed
  // over. "Zurückgenommen" has 15 bytes but counts 14, so at width 14 it gets no blanks.
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  // The comparison comes first because the subtraction is unsigned: a text longer than its column
  // would wrap round to a huge number of blanks. Such a text is not cut, it pushes the rest of the
  // row to the right.
  const std::string blanks(width > characters ? width - characters : 0, ' ');
  return right ? blanks + text : text + blanks;
}

// How many files a run moved: what its last note says, or at most as many as it noted.
std::string MovedText(const Journal& journal) {
  // A negative count means that no final number was noted. The moves on record are then an upper
  // bound: 12 of them give "≤12", whose sign takes three bytes but one character in Column.
  if (journal.moved >= 0) return std::to_string(journal.moved);
  return "≤" + std::to_string(journal.moves.size());
}

std::string StateErrorText(const std::string& where) {
  return Fill(Tr("Protokoll %s lässt sich nicht bearbeiten"), {where});
}

}  // namespace

// `directoryText` goes in as it is, control characters included. Terminal::Ask escapes the whole
// question when it prints it.
std::string UndoQuestionText(const JournalHeader& run, std::size_t files,
                             const std::string& directoryText) {
  return Fill(Tr("Wollen Sie den Sortiervorgang vom %s (%s, %d Dateien) im Ordner \"%s\" "
                 "zurücknehmen ?"),
              {RunTimeText(run.time, "%d.%m.%Y %H:%M", true), run.mode, static_cast<int>(files),
               directoryText});
}

// The offset is passed as text for a %s, so a large one is not narrowed to int as the file counts
// in these messages are.
std::string DamagedJournalText(const std::string& where, std::size_t offset) {
  return Fill(Tr("Protokoll %s ist ab Byte %s beschädigt oder unvollständig; gelesen wird, was "
                 "sich lesen lässt"),
              {where, std::to_string(offset)});
}

std::string UndoFolderLine(const UndoFolderReport& report) {
  const std::string folder = '"' + TerminalText(report.folder) + kPathSeparator + '"';
  // Any outcome but NotEmpty reads as "cannot be removed", so this may be called only for a folder
  // that really stays.
  std::string why = report.outcome == FolderOutcome::NotEmpty ? Tr("er ist nicht leer")
                                                              : Tr("er lässt sich nicht entfernen");
  if (report.reason) why += ": " + TerminalText(platform::ReasonText(report.reason));
  return Fill(Tr("Ordner %s bleibt: %s"), {folder, why});
}

// Each sentence brings its own leading blank, so the result can be appended straight to a finished
// sentence and is empty when there is nothing to add. With two folders left and nothing else it is
// " 2 Ordner bleiben. Ein weiteres --undo versucht den Rest erneut."
std::string UndoEndNotes(const UndoResult& result) {
  std::string notes;
  const auto add = [&](const std::string& sentence) { notes += ' ' + sentence; };
  if (result.gone > 0)
    add(Fill(Tr("%d Dateien sind weder im Ordner noch an ihrem alten Platz, ein anderes Programm "
                "hat sie fortbewegt."),
             {result.gone}));
  if (result.foldersLeft > 0) add(Fill(Tr("%d Ordner bleiben."), {result.foldersLeft}));
  // Damage takes precedence over a missing end: a damaged journal gets only the sentence about
  // damage. When the damage is at the end, the number of lost files is told as a minimum
  // ("mindestens").
  if (result.damaged)
    add(Fill(result.damageAtEnd
                 ? Tr("Wegen der Beschädigung des Protokolls sind mindestens %d Dateien nicht "
                      "erreichbar.")
                 : Tr("Wegen der Beschädigung des Protokolls sind %d Dateien nicht erreichbar."),
             {static_cast<int>(result.lostToDamage)}));
  else if (result.cutOff)
    add(Tr("Das Protokoll endet ohne Abschluss: der Sortiervorgang wurde unterbrochen."));
  // Files lost to damage or gone from both places do not bring up this advice by themselves; only
  // files marked for another try and folders left behind do.
  if (result.tryAgain > 0 || result.foldersLeft > 0)
    add(Tr("Ein weiteres --undo versucht den Rest erneut."));
  return notes;
}

std::string UndoFileLine(const UndoReport& report) {
  const std::string file = '"' + TerminalText(report.file) + '"';
  const std::string folder = '"' + TerminalText(report.folder) + kPathSeparator + '"';
  // Back and InPlace leave here, before a reason is looked up. A file that came back reads like
  // "a.mp3" <- "Jazz/", with the folder it came from on the right.
  if (report.outcome == UndoOutcome::Back) return file + " <- " + folder;
  if (report.outcome == UndoOutcome::InPlace)
    return Fill(Tr("%s liegt schon an seinem Platz"), {file});
  std::string why = StayReason(report.outcome);
  if (report.reason) why += ": " + TerminalText(platform::ReasonText(report.reason));
  return Fill(Tr("%s bleibt: %s"), {file, why}) + " (" + folder + ")";
}

namespace {

// The undo's last words: what it did or would do, as text or as a JSON object.
void TellUndoEnd(CliFrontEnd& frontEnd, const CliOptions& options, const UndoResult& result) {
  const bool stopped = result.end == UndoEnd::Stopped;
  // A stop before the undo had started is told like a "no" to the question, since in both cases
  // nothing was changed.
  if (result.end == UndoEnd::Declined || (stopped && !result.started)) {
    if (options.quiet) return;
    if (options.json)
      frontEnd.WriteLine(DeclinedJson());
    else
      frontEnd.Say(Tr("Rücknahme nicht begonnen, nichts wurde verändert."), false);
    return;
  }
  // --quiet drops the JSON summary of an undo that ran to its end, but not that of one cut short.
  if (options.json && (stopped || !options.quiet))
    frontEnd.WriteLine(UndoSummaryJson(result, options.dryRun, stopped));
  std::string text;
  // The order of the branches matters: a dry run must be told apart first, or a stopped one would
  // claim files as moved back. The notes are added only to the two texts of an undo that ran to
  // its end.
  if (options.dryRun && !stopped)
    text = Fill(Tr("Probelauf abgeschlossen. %d Dateien würden zurückverschoben, %d "
                   "Dateien blieben in ihren Ordnern."),
                {result.back, result.stayed}) +
           UndoEndNotes(result);
  else if (options.dryRun)
    text = Tr("Probelauf unterbrochen, nichts wurde verändert.");
  else if (stopped)
    text = Fill(Tr("Rücknahme unterbrochen. %d Dateien zurückverschoben, %d Dateien "
                   "konnten nicht zurückverschoben werden, %d Ordner entfernt; ein "
                   "weiteres --undo setzt sie fort."),
                {result.back, result.stayed, result.foldersRemoved});
  else
    text = Fill(Tr("Rücknahme abgeschlossen. %d Dateien zurückverschoben, %d Dateien "
                   "konnten nicht zurückverschoben werden, %d Ordner entfernt."),
                {result.back, result.stayed, result.foldersRemoved}) +
           UndoEndNotes(result);
  // An undo cut short says what it did also where standard output carries JSON or only the
  // errors: on standard error.
  if (stopped)
    frontEnd.Say(text, options.quiet || options.json);
  else if (!options.quiet && !options.json)
    frontEnd.Say(text, false);
}

}  // namespace

int RunUndo(const CliOptions& options, const CliStreams& io, const std::atomic<int>* stopSignal) {
  CliFrontEnd frontEnd(options, io, stopSignal);
  // A check returns 0 to go on. Any other value is the exit status, returned before UndoLatestRun
  // gets to look for a run.
  if (const int status = CheckDirectory(frontEnd, options.directory)) return status;
  if (const int status = CheckCanAsk(frontEnd, options, io)) return status;
  // A path in double quotes is meant without them, as in a run.
  const std::string directory = UnquotedPath(options.directory);
  const UndoResult result = UndoLatestRun(frontEnd, directory, options.dryRun);
  int status = 0;
  switch (result.end) {
    case UndoEnd::Finished:
    case UndoEnd::Stopped:
    case UndoEnd::Declined:
      TellUndoEnd(frontEnd, options, result);
      // A dry run only predicts; a real undo that left a file or folder of the run, or could not
      // read all of its journal, did not take the run back.
      if (result.end == UndoEnd::Finished && !options.dryRun &&
          (frontEnd.NotMovedCount() > 0 || result.damaged))
        status = 3;
      break;
    // A missing run, a busy one and an unlisted directory all end with 2. Only a journal that
    // cannot be worked on gives 1.
    case UndoEnd::NoRun:
      status = frontEnd.EndWithError(
          Fill(Tr("kein Sortiervorgang in \"%s\", der sich zurücknehmen ließe"), {directory}), {},
          2);
      break;
    case UndoEnd::Busy:
      status = frontEnd.EndWithError(
          Fill(Tr("der Sortiervorgang in \"%s\" ist gerade in Arbeit (der Lauf selbst oder "
                  "seine Rücknahme, in einem anderen Programm); bitte später noch einmal "
                  "versuchen"),
               {directory}),
          {}, 2);
      break;
    case UndoEnd::DirectoryError:
      status = frontEnd.EndWithError(ListErrorText(directory, result.reason), result.reason, 2);
      break;
    case UndoEnd::StateError:
      // Names the journal rather than the directory, because that is where the failure lies.
      status = frontEnd.EndWithError(StateErrorText(result.journal), result.reason, 1, true);
      break;
  }
  return FinalStatus(frontEnd, io, status);
}

int ListJournaledRuns(const CliOptions& options, const CliStreams& io) {
  CliFrontEnd frontEnd(options, io);
  const std::string unquoted = UnquotedPath(options.directory);
  // Null asks for the runs of all directories. Otherwise the pointer refers to `unquoted`, which
  // therefore has to live as long as the pointer is used.
  const std::string* directory = options.directory.empty() ? nullptr : &unquoted;
  if (directory) {
    if (const int status = CheckDirectory(frontEnd, *directory)) return status;
  }
  std::error_code reason;
  const auto runs = ListRuns(directory, reason);
  // The store is opened here only to learn the path that the message names. No run is printed
  // after a failed listing.
  if (reason) {
    JournalStore store;
    store.Open(false);
    return frontEnd.EndWithError(StateErrorText(store.Path()), reason, 1, true);
  }
  // With --json an empty list prints no line here, so a script reads no objects instead of a
  // sentence.
  if (runs.empty() && !options.json)
    frontEnd.WriteLine(Tr("Keine protokollierten Sortiervorgänge."));
  const char* const heading[] = {Tr("Zeit"),    Tr("Modus"),          Tr("Lauf"),
                                 Tr("Dateien"), Tr("Zurückgenommen"), Tr("Verzeichnis")};
  // Five widths for six headings: the directory comes last and needs no padding. A time such as
  // "2024-01-31 18:05:09" has exactly 19 characters.
  constexpr std::size_t kWidths[] = {19, 11, 12, 7, 14};
  if (!runs.empty() && !options.json) {
    std::string line;
    // Column 3, the number of files, is aligned to the right so that the digits line up. The rows
    // below use the same index and the same two blanks, and must stay in step with this line.
    for (std::size_t i = 0; i < 5; ++i) line += Column(heading[i], kWidths[i], i == 3) + "  ";
    frontEnd.WriteLine(line + heading[5]);
  }
  for (const RunListing& run : runs) {
    const Journal& journal = run.contents;
    // Damage is told before the header is looked at, so a journal too broken to be listed is still
    // reported. npos means undamaged.
    if (journal.damagedAt != std::string::npos)
      frontEnd.JournalDamaged(run.journal, journal.damagedAt);
    // Without a header there is no time, mode or directory to show.
    if (!journal.hasHeader) continue;
    if (options.json) {
      frontEnd.WriteLine(RunJson(run));
      continue;
    }
    const std::string columns[] = {RunTimeText(journal.header.time, "%Y-%m-%d %H:%M:%S", true),
                                   journal.header.mode, RunEndWord(journal.end), MovedText(journal),
                                   UndoStateWord(run.undo.state)};
    std::string line;
    // Escaping comes before padding: a control byte turns into four characters such as \x1b, and
    // Column has to count what is really shown.
    for (std::size_t i = 0; i < 5; ++i)
      line += Column(TerminalText(columns[i]), kWidths[i], i == 3) + "  ";
    frontEnd.WriteLine(line + TerminalText(journal.header.directory));
  }
  return FinalStatus(frontEnd, io, 0);
}

}  // namespace ordalo
