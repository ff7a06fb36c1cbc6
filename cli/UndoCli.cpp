// SPDX-License-Identifier: MIT
#include "UndoCli.h"

#include <ctime>
#include <ostream>

#include "CliFrontEnd.h"
#include "JsonLines.h"
#include "PathRules.h"

namespace ordalo {

namespace {

// The texts of the undo and of the list of runs.

constexpr const char* kUndoQuestion =
    "Wollen Sie den Sortiervorgang vom %TIME% (%MODE%, %FILES% Dateien) im Ordner \"%DIR%\" "
    "zurücknehmen ?";
constexpr const char* kUndoSummary =
    "Rücknahme abgeschlossen. %BACK% Dateien zurückverschoben, %STAYED% Dateien konnten nicht "
    "zurückverschoben werden, %FOLDERS% Ordner entfernt.";
constexpr const char* kDamagedJournal =
    "Protokoll %PATH% ist ab Byte %OFFSET% beschädigt oder unvollständig; gelesen wird, was "
    "davor steht";
constexpr const char* kNoRun = "kein Sortiervorgang in \"%DIR%\", der sich zurücknehmen ließe";
constexpr const char* kBusy =
    "der Sortiervorgang in \"%DIR%\" ist gerade in Arbeit (der Lauf selbst oder seine Rücknahme, "
    "in einem anderen Programm); bitte später noch einmal versuchen";
constexpr const char* kStateError = "Protokoll %PATH% lässt sich nicht bearbeiten";
constexpr const char* kStopped = "abgebrochen";
constexpr const char* kInPlace = " liegt schon an seinem Platz";
constexpr const char* kStays = " bleibt: ";
constexpr const char* kNoRuns = "Keine protokollierten Sortiervorgänge.";
constexpr const char* kRunsHeading[] = {"Zeit",    "Modus",          "Lauf",
                                        "Dateien", "Zurückgenommen", "Verzeichnis"};

const char* StayReason(UndoOutcome outcome) {
  switch (outcome) {
    case UndoOutcome::NameTaken:
      return "sein alter Name ist inzwischen vergeben";
    case UndoOutcome::Gone:
      return "nicht mehr im Ordner";
    case UndoOutcome::Replaced:
      return "im Ordner liegt eine andere Datei dieses Namens";
    case UndoOutcome::MoveFailed:
      return "Zurückverschieben nicht möglich";
    case UndoOutcome::Back:
    case UndoOutcome::InPlace:
      break;
  }
  return "";
}

const char* RunEndWord(JournalEnd end) {
  switch (end) {
    case JournalEnd::Finished:
      return "fertig";
    case JournalEnd::Stopped:
      return "abgebrochen";
    case JournalEnd::Failed:
      return "Fehler";
    case JournalEnd::Unknown:
      break;
  }
  return "unterbrochen";
}

const char* UndoStateWord(UndoState state) {
  switch (state) {
    case UndoState::NotTakenBack:
      return "nein";
    case UndoState::UnderWay:
      return "begonnen";
    case UndoState::Partly:
      return "teilweise";
    case UndoState::TakenBack:
      return "ja";
  }
  return "";
}

// The text with each %KEY% replaced by its value.
std::string Filled(std::string text,
                   std::initializer_list<std::pair<const char*, std::string>> values) {
  for (const auto& [key, value] : values) {
    const std::string placeholder = std::string("%") + key + "%";
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
      text.replace(at, placeholder.size(), value);
  }
  return text;
}

// A time of a run as people read it here: the local time.
std::string LocalTime(long long nanoseconds, const char* format) {
  const std::time_t seconds = static_cast<std::time_t>(nanoseconds / 1000000000);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  char text[64];
  return std::string(text, std::strftime(text, sizeof text, format, &local));
}

// A column of the list of runs: the text and blanks up to `width` characters.
std::string Column(const std::string& text, std::size_t width, bool right = false) {
  std::size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  const std::string blanks(width > characters ? width - characters : 0, ' ');
  return right ? blanks + text : text + blanks;
}

// How many files a run moved: what its last note says, or at most as many as it noted.
std::string MovedText(const Journal& journal) {
  if (journal.moved >= 0) return std::to_string(journal.moved);
  return "≤" + std::to_string(journal.moves.size());
}

}  // namespace

std::string UndoQuestionText(const JournalHeader& run, std::size_t files,
                             const std::string& directoryText) {
  return Filled(kUndoQuestion, {{"TIME", LocalTime(run.time, "%d.%m.%Y %H:%M")},
                                {"MODE", run.mode},
                                {"FILES", std::to_string(files)},
                                {"DIR", directoryText}});
}

std::string DamagedJournalText(const std::string& where, std::size_t offset) {
  return Filled(kDamagedJournal, {{"PATH", where}, {"OFFSET", std::to_string(offset)}});
}

std::string UndoFileLine(const UndoReport& report) {
  const std::string file = '"' + TerminalText(report.file) + '"';
  const std::string folder = '"' + TerminalText(report.folder) + kPathSeparator + '"';
  if (report.outcome == UndoOutcome::Back) return file + " <- " + folder;
  if (report.outcome == UndoOutcome::InPlace) return file + kInPlace;
  std::string line = file + kStays + StayReason(report.outcome);
  if (report.reason) line += ": " + TerminalText(report.reason.message());
  return line + " (" + folder + ")";
}

int RunUndo(const CliOptions& options, const CliStreams& io, const std::atomic<bool>* interrupted) {
  CliFrontEnd frontEnd(options, io, interrupted);
  if (const int status = CheckDirectory(frontEnd, options.directory)) return status;
  if (const int status = CheckCanAsk(frontEnd, options, io)) return status;
  const UndoResult result = UndoLatestRun(frontEnd, options.directory, options.dryRun);
  int status = 0;
  switch (result.end) {
    case UndoEnd::Finished:
      if (options.json && !options.quiet) io.out << UndoSummaryJson(result) << '\n';
      frontEnd.ShowMessage(
          Filled(kUndoSummary, {{"BACK", std::to_string(result.back)},
                                {"STAYED", std::to_string(result.stayed)},
                                {"FOLDERS", std::to_string(result.foldersRemoved)}}));
      if (frontEnd.NotMovedCount() > 0) status = 3;
      break;
    case UndoEnd::NoRun:
      status = frontEnd.EndWithError(Filled(kNoRun, {{"DIR", options.directory}}), {}, 2);
      break;
    case UndoEnd::Busy:
      status = frontEnd.EndWithError(Filled(kBusy, {{"DIR", options.directory}}), {}, 2);
      break;
    case UndoEnd::DirectoryError:
      status =
          frontEnd.EndWithError(ListErrorText(options.directory, result.reason), result.reason, 2);
      break;
    case UndoEnd::StateError:
      status = frontEnd.EndWithError(Filled(kStateError, {{"PATH", result.journal}}), result.reason,
                                     1, true);
      break;
    case UndoEnd::Stopped:
      status = frontEnd.EndWithError(kStopped, {}, 130);
      break;
    case UndoEnd::Declined:
      break;
  }
  return OutputWritten(io) ? status : 1;
}

int ListJournaledRuns(const CliOptions& options, const CliStreams& io) {
  CliFrontEnd frontEnd(options, io);
  const std::string* directory = options.directory.empty() ? nullptr : &options.directory;
  if (directory) {
    if (const int status = CheckDirectory(frontEnd, *directory)) return status;
  }
  std::error_code reason;
  const auto runs = ListRuns(directory, reason);
  JournalStore store;
  store.Open(false);
  if (reason)
    return frontEnd.EndWithError(Filled(kStateError, {{"PATH", store.Path()}}), reason, 1, true);
  if (runs.empty() && !options.json) io.out << kNoRuns << '\n';
  constexpr std::size_t kWidths[] = {19, 11, 12, 7, 14};
  if (!runs.empty() && !options.json) {
    for (std::size_t i = 0; i < 5; ++i)
      io.out << Column(kRunsHeading[i], kWidths[i], i == 3) << "  ";
    io.out << kRunsHeading[5] << '\n';
  }
  for (const RunListing& run : runs) {
    const Journal& journal = run.contents;
    if (journal.damagedAt != std::string::npos)
      frontEnd.JournalDamaged(run.journal, journal.damagedAt);
    if (!journal.hasHeader) continue;
    if (options.json) {
      io.out << RunJson(run) << '\n';
      continue;
    }
    const std::string columns[] = {LocalTime(journal.header.time, "%Y-%m-%d %H:%M:%S"),
                                   journal.header.mode, RunEndWord(journal.end), MovedText(journal),
                                   UndoStateWord(run.undo.state)};
    for (std::size_t i = 0; i < 5; ++i)
      io.out << Column(TerminalText(columns[i]), kWidths[i], i == 3) << "  ";
    io.out << TerminalText(journal.header.directory) << '\n';
  }
  return OutputWritten(io) ? 0 : 1;
}

}  // namespace ordalo
