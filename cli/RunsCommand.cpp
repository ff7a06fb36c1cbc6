// SPDX-License-Identifier: MIT
#include "RunsCommand.h"

#include "CommandSteps.h"
#include "JsonLines.h"
#include "Language.h"
#include "PathRules.h"
#include "UndoCommand.h"

namespace ordalo {

namespace {

const char* RunEndWord(JournalEnd end) {
  switch (end) {
    case JournalEnd::Finished:
      return Tr("fertig");
    case JournalEnd::Stopped:
      return Tr("abgebrochen");
    case JournalEnd::Failed:
      return Tr("Fehler");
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

// How many files a run moved: what its last note says, or at most as many as it noted.
std::string MovedText(const Journal& journal) {
  if (journal.moved >= 0) return std::to_string(journal.moved);
  return "≤" + std::to_string(journal.moves.size());
}

// The table's columns: the heading, its width in characters, and whether it is right-aligned;
// the last column, the directory, takes the rest of the line.
struct Column {
  const char* heading;
  std::size_t width;
  bool right;
};

// One line of the table: each text padded to its column's width.
template <std::size_t N>
std::string TableLine(const Column (&columns)[N], const std::string (&texts)[N]) {
  std::string line;
  for (std::size_t i = 0; i < N; ++i) {
    if (i + 1 == N) return line + texts[i];
    std::size_t characters = 0;
    for (const char c : texts[i]) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    const std::string blanks(columns[i].width > characters ? columns[i].width - characters : 0,
                             ' ');
    line += (columns[i].right ? blanks + texts[i] : texts[i] + blanks) + "  ";
  }
  return line;
}

}  // namespace

int RunsCommand(const CliOptions& options, const CliStreams& io,
                const std::atomic<int>* stopSignal) {
  Terminal terminal(io, stopSignal, false);
  // A list piped into head ends quietly where its reader stops reading.
  terminal.EndSilentlyWhenReaderGoes();
  const auto output = MakeOutput(options, terminal);
  // A path in double quotes is meant without them, as in a run: taken off once, here.
  const std::string unquoted = UnquotedPath(options.directory);
  const std::string* directory = options.directory.empty() ? nullptr : &unquoted;
  if (directory) {
    if (const int status = CheckDirectory(*output, *directory)) return status;
  }
  std::error_code reason;
  const auto runs = ListRuns(directory, reason);
  if (reason) {
    JournalStore store;
    store.Open(false);
    return EndWithError(*output, StateErrorText(store.Path()), reason, kFailedStatus, true);
  }
  const Column columns[] = {{Tr("Zeit"), 19, false},           {Tr("Modus"), 11, false},
                            {Tr("Lauf"), 12, false},           {Tr("Dateien"), 7, true},
                            {Tr("Zurückgenommen"), 14, false}, {Tr("Verzeichnis"), 0, false}};
  if (runs.empty()) {
    output->Tell(Told::Heading,
                 [] { return std::string(Tr("Keine protokollierten Sortiervorgänge.")); }, {});
  } else {
    output->Tell(Told::Heading,
                 [&] {
                   std::string headings[std::size(columns)];
                   for (std::size_t i = 0; i < std::size(columns); ++i)
                     headings[i] = columns[i].heading;
                   return TableLine(columns, headings);
                 },
                 {});
  }
  for (const RunListing& run : runs) {
    const Journal& journal = run.contents;
    if (journal.damagedAt != std::string::npos)
      output->Tell(Told::Warning,
                   [&] { return TerminalText(DamagedJournalText(run.journal, journal.damagedAt)); },
                   {});
    if (!journal.hasHeader) continue;
    output->Tell(
        Told::Row,
        [&] {
          const std::string texts[] = {RunTimeText(journal.header.time, "%Y-%m-%d %H:%M:%S", true),
                                       TerminalText(journal.header.mode),
                                       RunEndWord(journal.end),
                                       MovedText(journal),
                                       UndoStateWord(run.undo.state),
                                       TerminalText(journal.header.directory)};
          return TableLine(columns, texts);
        },
        [&] { return RunJson(run); });
  }
  return terminal.FinalStatus(kDoneStatus);
}

}  // namespace ordalo
