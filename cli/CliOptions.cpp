// SPDX-License-Identifier: MIT
#include "CliOptions.h"

#include <functional>
#include <utility>

namespace ordalo {

const char* const kUsage =
    "Aufruf: ordalo-cli [--mode filename|artist|album|albumartist] [--id3v1-only]\n"
    "                  [--jobs N] [--no-capitalize] [--no-journal] [--yes] [--dry-run]\n"
    "                  [-v|-q] [--json] VERZEICHNIS\n"
    "        ordalo-cli --undo [--yes] [--dry-run] [-v|-q] [--json] VERZEICHNIS\n"
    "        ordalo-cli --runs [--json] [VERZEICHNIS]\n"
    "\n"
    "Verschiebt jede *.mp3-Datei, die direkt in VERZEICHNIS liegt, in einen Unterordner.\n"
    "Jeder Sortiervorgang, auch einer im Fenster, wird protokolliert und lässt sich mit\n"
    "--undo zurücknehmen.\n"
    "\n"
    "  --mode filename     Ordner nach dem Wort vor dem \"-\" im Dateinamen (Vorgabe)\n"
    "  --mode artist       Ordner nach dem Interpreten im ID3-Tag\n"
    "  --mode album        Ordner nach dem Album im ID3-Tag\n"
    "  --mode albumartist  Ordner nach dem Album-Interpreten im ID3v2-Tag, sonst wie artist\n"
    "  --id3v1-only        nur den ID3v1-Tag am Dateiende lesen; sonst zählt zuerst der\n"
    "                      ID3v2-Tag am Dateianfang\n"
    "  --jobs N            Tags mit bis zu N Threads im Voraus lesen (1 bis 16); 1 liest\n"
    "                      jede Datei erst, wenn sie an der Reihe ist (Vorgabe: nach\n"
    "                      Anzahl der Dateien)\n"
    "  --no-capitalize     Ordnernamen nicht mit Großbuchstaben beginnen lassen\n"
    "  --no-journal        kein Protokoll schreiben; der Lauf lässt sich dann nicht\n"
    "                      zurücknehmen\n"
    "  --undo              den letzten noch nicht zurückgenommenen Lauf in VERZEICHNIS\n"
    "                      zurücknehmen; noch einmal: den davor\n"
    "  --runs              die protokollierten Läufe zeigen, mit VERZEICHNIS nur dessen\n"
    "  --yes               beide Rückfragen mit \"Ja\" beantworten\n"
    "  --dry-run           nichts ändern, nur zeigen, wohin jede Datei käme\n"
    "  -v, --verbose       auch beim Sortieren eine Zeile je Datei: wohin sie\n"
    "                      kam oder warum sie blieb\n"
    "  -q, --quiet         nur Fehler ausgeben, ohne Zusammenfassung und Fortschritt\n"
    "  --json              statt des Textes ein JSON-Objekt je Zeile: eines je\n"
    "                      Datei, dann die Zusammenfassung oder den Fehler, der den\n"
    "                      Lauf beendet hat\n"
    "  --help              diese Hilfe\n"
    "  --version           Name und Version zeigen\n"
    "\n"
    "Jede Datei, die nicht verschoben werden konnte, steht mit dem Grund auf der\n"
    "Standardfehlerausgabe, auch ohne -v und mit -q oder --json; ebenso ein Fehler,\n"
    "der den Lauf beendet. -v und -q schließen einander aus, --dry-run und -q auch;\n"
    "--dry-run zeigt ohnehin jede Datei. Mit --json und -q stehen nur die Dateien,\n"
    "die nicht verschoben werden konnten, und ein Fehler auf der Standardausgabe.\n"
    "Die Rückfragen bleiben auch mit -q und --json; --yes beantwortet sie.\n"
    "\n"
    "Die Protokolle liegen in $XDG_STATE_HOME/ordalo (sonst ~/.local/state/ordalo),\n"
    "unter Windows in %LOCALAPPDATA%\\Ordalo; die letzten 50 bleiben. Lässt sich kein\n"
    "Protokoll schreiben, beginnt der Lauf nicht (Exit-Status 2).\n"
    "\n"
    "Exit-Status: 0 fertig oder mit \"Nein\" beendet, 1 Lese- oder Schreibfehler,\n"
    "2 falscher Aufruf, 3 fertig, aber mindestens eine Datei konnte nicht verschoben\n"
    "werden (eine Datei ohne Ordnernamen zählt nicht; bei --undo: nicht\n"
    "zurückverschoben werden), 130 mit Strg+C unterbrochen.\n";

namespace {

// The options that choose what is printed; false for any other argument.
bool TakeOutputOption(const std::string& arg, CliOptions& options) {
  if (arg == "-v" || arg == "--verbose") {
    options.verbose = true;
  } else if (arg == "-q" || arg == "--quiet") {
    options.quiet = true;
  } else if (arg == "--json") {
    options.json = true;
  } else {
    return false;
  }
  return true;
}

// The options of the journal: --undo and --runs choose what the command does, --no-journal
// leaves a run without one; false for any other argument.
bool TakeJournalOption(const std::string& arg, CliOptions& options,
                       const std::function<void(std::string)>& wrong) {
  const auto action = [&](CliAction chosen) {
    if (options.action != CliAction::Sort && options.action != chosen)
      wrong("--undo und --runs schließen einander aus");
    options.action = chosen;
  };
  if (arg == "--undo") {
    action(CliAction::Undo);
  } else if (arg == "--runs") {
    action(CliAction::ListRuns);
  } else if (arg == "--no-journal") {
    options.journal = false;
  } else {
    return false;
  }
  return true;
}

// What --undo and --runs do not go with: the options of a sort, and for --runs everything but
// --json. `sortOption` is the first option of a sort given; empty for none.
void CheckJournalOptions(const CliOptions& options, const std::string& sortOption,
                         const std::function<void(std::string)>& wrong) {
  if (options.action == CliAction::Sort) return;
  const std::string action = options.action == CliAction::Undo ? "--undo" : "--runs";
  if (!sortOption.empty()) wrong(action + " und " + sortOption + " schließen einander aus");
  if (options.action != CliAction::ListRuns) return;
  for (const auto& [given, name] : {std::pair{options.assumeYes, "--yes"},
                                    {options.dryRun, "--dry-run"},
                                    {options.verbose, "-v"},
                                    {options.quiet, "-q"}})
    if (given) wrong(action + " und " + name + " schließen einander aus");
}

}  // namespace

CliParse ParseCommandLine(const std::vector<std::string>& args) {
  CliOptions options;
  bool haveDirectory = false;
  bool optionsEnded = false;
  std::string sortOption;  // the first option that only a sort takes
  // The first wrong argument is the one told; the rest are still read, so that a --json after
  // it has the error written as JSON too.
  std::string error;
  const auto wrong = [&](std::string why) {
    if (error.empty()) error = std::move(why);
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      options.help = true;
    } else if (!optionsEnded && arg == "--version") {
      options.version = true;
    } else if (!optionsEnded && TakeOutputOption(arg, options)) {
      // taken
    } else if (!optionsEnded && TakeJournalOption(arg, options, wrong)) {
      if (arg == "--no-journal" && sortOption.empty()) sortOption = arg;
    } else if (!optionsEnded && (arg == "--mode" || arg.starts_with("--mode="))) {
      if (sortOption.empty()) sortOption = "--mode";
      std::string value;
      if (arg == "--mode") {
        if (i + 1 == args.size()) {
          wrong("--mode braucht einen Wert: filename, artist, album oder albumartist");
          break;
        }
        value = args[++i];
      } else {
        value = arg.substr(7);
      }
      const auto mode = ParseSortModeName(value);
      if (mode)
        options.mode = *mode;
      else
        wrong("unbekannter Modus \"" + value + "\": filename, artist, album oder albumartist");
    } else if (!optionsEnded && (arg == "--jobs" || arg.starts_with("--jobs="))) {
      if (sortOption.empty()) sortOption = "--jobs";
      const std::string value =
          arg == "--jobs" ? (i + 1 < args.size() ? args[++i] : "") : arg.substr(7);
      const bool digits = !value.empty() && value.size() <= 2 &&
                          value.find_first_not_of("0123456789") == std::string::npos;
      const int jobs = digits ? std::stoi(value) : 0;
      if (jobs >= 1 && jobs <= kMaxJobs)
        options.jobs = jobs;
      else
        wrong("--jobs braucht eine Zahl von 1 bis " + std::to_string(kMaxJobs));
    } else if (!optionsEnded && (arg == "--id3v1-only" || arg == "--no-capitalize")) {
      if (sortOption.empty()) sortOption = arg;
      if (arg == "--id3v1-only")
        options.id3v1Only = true;
      else
        options.capitalise = false;
    } else if (!optionsEnded && arg == "--yes") {
      options.assumeYes = true;
    } else if (!optionsEnded && arg == "--dry-run") {
      options.dryRun = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      wrong("unbekannte Option \"" + arg + "\"");
    } else if (haveDirectory) {
      wrong("nur ein Verzeichnis angeben");
    } else {
      options.directory = arg;
      haveDirectory = true;
    }
  }
  const bool directoryOptional = options.action == CliAction::ListRuns;
  if (!options.help && !options.version && !haveDirectory && !directoryOptional)
    wrong("kein Verzeichnis angegeben");
  CheckJournalOptions(options, sortOption, wrong);
  if (haveDirectory && options.directory.empty()) wrong("leeres Verzeichnis angegeben");
  if (options.verbose && options.quiet) wrong("-v und -q schließen einander aus");
  // A dry run only shows; with nothing to show it would be no run at all.
  if (options.dryRun && options.quiet)
    wrong("--dry-run zeigt nur, wohin die Dateien kämen; mit -q bliebe nichts zu sehen");
  if (!error.empty()) return {std::nullopt, error, options.json};
  return {options, {}, options.json};
}

}  // namespace ordalo
