// SPDX-License-Identifier: MIT
#include "CliOptions.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>

#include "CommandLine.h"
#include "Commands.h"
#include "Language.h"

namespace ordalo {

namespace {

// The options a sort takes, then each command's own option (Commands.h), then those every
// command shares.
constexpr KnownOption kSortOptions[] = {
    {"mode", 'm', true}, {"formats", 'f', true}, {"id3v1-only"}, {"no-companions"},
    {"jobs", 'j', true}, {"no-capitalize"},      {"no-journal"},
};
// Besides --json, --help and --version, these are also the options --runs refuses (Commands.cpp);
// the three go with each command.
constexpr KnownOption kSharedOptions[] = {
    {"yes", 'y'}, {"dry-run", 'n'}, {"verbose", 'v'}, {"quiet", 'q'},
    {"json"},     {"help", 'h'},    {"version"},
};

// The list is put together on the first call and then kept, since a function's static is
// initialised once, also with several threads. Callers get a reference that stays valid until the
// program ends.
const std::vector<KnownOption>& KnownOptions() {
  static const std::vector<KnownOption> options = [] {
    std::vector<KnownOption> all(std::begin(kSortOptions), std::end(kSortOptions));
    // The sort's row has an empty option and is skipped, as a sort is what happens when no command
    // is chosen. A command's option gets no short letter and takes no value here.
    for (const Command& command : AllCommands())
      if (!command.option.empty()) all.push_back({command.option});
    all.insert(all.end(), std::begin(kSharedOptions), std::end(kSharedOptions));
    return all;
  }();
  return options;
}

// The result points into the constant table of Commands.cpp, so it needs no freeing, and two
// results are the same command exactly when the pointers are equal. Null means that the option
// chooses no command; the empty option of the sort is never matched.
const Command* CommandChosenBy(std::string_view option) {
  for (const Command& command : AllCommands())
    if (!command.option.empty() && command.option == option) return &command;
  return nullptr;
}

// The options without a value, and what each sets.
struct Switch {
  std::string_view name;
  // A pointer to member, so that one loop in ParseCommandLine can set whichever bool the row
  // names.
  bool CliOptions::*field;
  // What the option writes, not whether it was given: --no-journal turns a field that starts as
  // true to false, --json one that starts as false to true.
  bool value;
};
// The size must match the rows: a row too many does not compile, one too few leaves an empty name
// with a null field. An option without a value that is neither here nor a command's would be
// accepted and set nothing, so a new one needs a row here as well as one in the lists above.
constexpr std::array<Switch, 11> kSwitches = {{
    {"id3v1-only", &CliOptions::id3v1Only, true},
    {"no-companions", &CliOptions::companions, false},
    {"no-capitalize", &CliOptions::capitalise, false},
    {"no-journal", &CliOptions::journal, false},
    {"yes", &CliOptions::assumeYes, true},
    {"dry-run", &CliOptions::dryRun, true},
    {"verbose", &CliOptions::verbose, true},
    {"quiet", &CliOptions::quiet, true},
    {"json", &CliOptions::json, true},
    {"help", &CliOptions::help, true},
    {"version", &CliOptions::version, true},
}};

std::string ModeValuesText(std::string_view option) {
  return Fill(Tr("%s braucht einen Wert: filename, artist, album oder albumartist"), {option});
}

// Takes the names from FormatSet::All(), so the message follows the formats the program knows. It
// is for a missing list; a list with an unknown name has its own message in ParseCommandLine,
// which quotes it.
std::string FormatsValuesText(std::string_view option) {
  return Fill(Tr("%s braucht eine Liste: all oder Formate mit Kommas dazwischen, aus %s"),
              {option, FormatListText(FormatSet::All())});
}

// Serves both a missing number and one out of range, as the allowed range answers either.
std::string JobsValuesText(std::string_view option) {
  return Fill(Tr("%s braucht eine Zahl von 1 bis %d"), {option, kMaxJobs});
}

// How an option was written, for a message about its value.
std::string Written(const GivenOption& given) {
  // Built from the table's long name: "-j 99" is told as "--jobs", also when the long form was
  // shortened.
  return "--" + std::string(given.option->name);
}

// A command other than the sort goes with none of the options it refuses; the first option
// that does not fit is told.
void CheckCommand(const ParsedCommandLine& parsed, const Command& command,
                  const std::function<void(std::string)>& wrong) {
  // Goes through the options as they were given, so with "--undo -j 4 -f all" the message names
  // --jobs, not --formats.
  for (const GivenOption& given : parsed.options) {
    const std::string_view name = given.option->name;
    // The refused names stand without dashes, exactly as in the option lists above; a name spelled
    // differently there would never match and the option would pass.
    if (std::find(command.refuses.begin(), command.refuses.end(), name) != command.refuses.end()) {
      wrong(Fill(Tr("%s und %s schließen einander aus"),
                 {"--" + std::string(command.option), Written(given)}));
      return;
    }
  }
}

// The end of the usage text, which differs by system.
std::string SystemUsageText() {
#ifdef _WIN32
  // This text goes through Tr only, not through Fill, so the percent signs of %LOCALAPPDATA% are
  // no placeholders. The exit statuses appear in both branches, so a change to them has to be made
  // twice.
  return Tr(
      "Die Protokolle liegen in %LOCALAPPDATA%\\Ordalo; die letzten 50 bleiben. Lässt sich\n"
      "kein Protokoll schreiben, beginnt der Lauf nicht (Exit-Status 2).\n"
      "\n"
      "Exit-Status: 0 fertig oder mit \"Nein\" beendet, 1 Lese- oder Schreibfehler,\n"
      "2 falscher Aufruf, 3 fertig, aber mindestens eine Datei konnte nicht verschoben\n"
      "werden (eine Datei ohne Ordnernamen zählt nicht; bei --undo: nicht zurückverschoben\n"
      "werden), nach der Datei in Arbeit unterbrochen: 130 Strg+C, 149 Strg+Untbr,\n"
      "129 Konsole geschlossen, 143 Abmelden oder Herunterfahren; 141 niemand liest die\n"
      "Ausgabe mehr.\n"
      "\n"
      "Die Texte sind deutsch, wenn die Anzeigesprache von Windows deutsch ist, sonst\n"
      "englisch.\n");
#else
  return Tr(
      "Die Protokolle liegen in $XDG_STATE_HOME/ordalo (sonst ~/.local/state/ordalo); die\n"
      "letzten 50 bleiben. Lässt sich kein Protokoll schreiben, beginnt der Lauf nicht\n"
      "(Exit-Status 2).\n"
      "\n"
      "Exit-Status: 0 fertig oder mit \"Nein\" beendet, 1 Lese- oder Schreibfehler,\n"
      "2 falscher Aufruf, 3 fertig, aber mindestens eine Datei konnte nicht verschoben\n"
      "werden (eine Datei ohne Ordnernamen zählt nicht; bei --undo: nicht zurückverschoben\n"
      "werden), 128 + Signal nach der Datei in Arbeit unterbrochen (129 SIGHUP, 130 Strg+C,\n"
      "143 SIGTERM), 141 niemand liest die Ausgabe mehr.\n"
      "\n"
      "Die Texte sind deutsch unter einer deutschen Locale und unter C oder POSIX, sonst\n"
      "englisch (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).\n");
#endif
}

}  // namespace

// The range of --jobs and the names of the formats are written out in this text, while the error
// messages take them from kMaxJobs and FormatSet::All(). A change to either has to be repeated
// here by hand, as has a new option.
std::string UsageText() {
  return std::string(Tr(
             "Aufruf: ordalo-cli [-m MODUS] [-f LISTE] [--id3v1-only] [-j N]\n"
             "                  [--no-capitalize] [--no-companions] [--no-journal] [-y] [-n]\n"
             "                  [-v|-q] [--json] VERZEICHNIS\n"
             "        ordalo-cli --undo [-y] [-n] [-v|-q] [--json] VERZEICHNIS\n"
             "        ordalo-cli --runs [--json] [VERZEICHNIS]\n"
             "\n"
             "Verschiebt jede *.mp3-Datei (mit -f auch andere Musikdateien), die direkt in\n"
             "VERZEICHNIS liegt, in einen Unterordner, mit ihren Liedtexten (NAME.lrc), ihrem Cue\n"
             "Sheet (NAME.cue) und ihrem macOS-Zwilling (._NAME).\n"
             "Jeder Sortiervorgang, auch einer im Fenster, wird protokolliert und lässt sich mit\n"
             "--undo zurücknehmen.\n"
             "\n"
             "  -m, --mode MODUS     wonach die Ordner heißen:\n"
             "                         filename     nach dem Wort vor dem \"-\" im Dateinamen\n"
             "                                      (Vorgabe)\n"
             "                         artist       nach dem Interpreten im Tag\n"
             "                         album        nach dem Album im Tag\n"
             "                         albumartist  nach dem Album-Interpreten im Tag, sonst\n"
             "                                      wie artist\n"
             "  -f, --formats LISTE  welche Musikdateien: mp3 (Vorgabe), all oder eine Liste mit\n"
             "                       Kommas aus mp3, flac, ogg (.ogg, .oga, .spx), opus,\n"
             "                       mp4 (.m4a, .m4b, .mp4), wma (.wma, .asf), ape, wv, mpc,\n"
             "                       aiff (.aif, .aiff, .aifc), wav, dsf; die Tag-Modi lesen die\n"
             "                       Tags des jeweiligen Formats\n"
             "      --id3v1-only     bei MP3 nur den ID3v1-Tag am Dateiende lesen; sonst zählt\n"
             "                       zuerst der ID3v2-Tag am Dateianfang\n"
             "  -j, --jobs N         Tags mit bis zu N Threads im Voraus lesen (1 bis 16); 1 "
             "liest\n"
             "                       jede Datei erst, wenn sie an der Reihe ist (Vorgabe: nach\n"
             "                       Anzahl der Dateien)\n"
             "      --no-capitalize  Ordnernamen nicht mit Großbuchstaben beginnen lassen\n"
             "      --no-companions  Liedtexte, Cue Sheets und macOS-Zwillinge liegen lassen\n"
             "      --no-journal     kein Protokoll schreiben; der Lauf lässt sich dann nicht\n"
             "                       zurücknehmen\n"
             "      --undo           den letzten noch nicht zurückgenommenen Lauf in VERZEICHNIS\n"
             "                       zurücknehmen; noch einmal: den davor\n"
             "      --runs           die protokollierten Läufe zeigen, mit VERZEICHNIS nur dessen\n"
             "  -y, --yes            beide Rückfragen mit \"Ja\" beantworten\n"
             "  -n, --dry-run        nichts ändern, nur zeigen, wohin jede Datei käme\n"
             "  -v, --verbose        auch beim Sortieren eine Zeile je Datei: wohin sie kam oder\n"
             "                       warum sie blieb\n"
             "  -q, --quiet          nur Fehler ausgeben, ohne Zusammenfassung und Fortschritt\n"
             "      --json           statt des Textes ein JSON-Objekt je Zeile: eines je Datei,\n"
             "                       dann die Zusammenfassung oder den Fehler, der den Lauf\n"
             "                       beendet hat\n"
             "  -h, --help           diese Hilfe\n"
             "      --version        Name und Version zeigen\n"
             "\n"
             "Lange Optionen dürfen bis auf einen eindeutigen Anfang gekürzt werden, kurze lassen\n"
             "sich zusammenfassen; ein Wert folgt nach einem Leerzeichen oder einem \"=\".\n"
             "VERZEICHNIS darf in doppelten Anführungszeichen stehen, wie ein Dateimanager einen\n"
             "Pfad kopiert. Unter Windows ist \"C:\" der aktuelle Ordner von Laufwerk C, nicht\n"
             "seine Wurzel \"C:\\\".\n"
             "\n"
             "Die Rückfragen bejaht j, ja, y oder yes; n, nein, no, eine leere Zeile und das Ende\n"
             "der Eingabe verneinen sie, dann ändert sich nichts. Jede Datei, die nicht "
             "verschoben\n"
             "werden konnte, steht mit dem Grund auf der Standardfehlerausgabe, auch ohne -v und\n"
             "mit -q oder --json; bleiben weitere aus demselben Ordner aus demselben Grund, zählt\n"
             "sie eine Zeile (mit -v steht jede). Ebenso steht dort ein Fehler, der den Lauf\n"
             "beendet. -v und -q schließen einander aus, --dry-run und -q auch; --dry-run zeigt\n"
             "ohnehin jede Datei. Mit --json und -q stehen nur die Dateien, die nicht verschoben\n"
             "werden konnten, und ein Fehler auf der Standardausgabe. Die Rückfragen bleiben auch\n"
             "mit -q und --json; --yes beantwortet sie.\n"
             "\n")) +
         // Where the journals are, the signals and where the language comes from: each system
         // its own.
         SystemUsageText();
}

// Works in three steps: the parser splits the arguments by KnownOptions, the loop turns each
// option into a field, then the checks look at the options together. The result holds either the
// options or an error, never both, and `json` in either case.
CliParse ParseCommandLine(const std::vector<std::string>& args) {
  const ParsedCommandLine parsed = ParseGnuCommandLine(args, KnownOptions());
  CliOptions options;
  // The first wrong argument is the one told; the rest are still read, so that a --json after
  // it has the error written as JSON too.
  std::string error = parsed.error;
  // For an option that lacks its value, the text that lists the allowed values replaces the
  // parser's. It is set before any other check runs, so it is the one told. The long name is used
  // even if the short one was given.
  if (parsed.missingValue && parsed.missingValue->name == "mode")
    error = ModeValuesText("--mode");
  else if (parsed.missingValue && parsed.missingValue->name == "formats")
    error = FormatsValuesText("--formats");
  else if (parsed.missingValue && parsed.missingValue->name == "jobs")
    error = JobsValuesText("--jobs");
  // Keeps the first message and drops later ones, so the order of the checks below decides what is
  // told: "-m xyz -v -q" reports the unknown mode, not that -v and -q exclude each other.
  const auto wrong = [&](std::string why) {
    if (error.empty()) error = std::move(why);
  };
  const Command* command = nullptr;  // the one an option chose; none for the sort
  // Options are applied in the order given, so a repeated one overwrites the earlier: "-m artist
  // -m album" sorts by album.
  for (const GivenOption& given : parsed.options) {
    const std::string_view name = given.option->name;
    if (name == "mode") {
      if (const auto mode = ParseSortModeName(given.value))
        options.mode = *mode;
      else
        wrong(Fill(Tr("unbekannter Modus \"%s\": filename, artist, album oder albumartist"),
                   {given.value}));
    } else if (name == "formats") {
      // No value means that the list could not be read as formats; the default then stays in
      // place, but the error keeps the options from being returned.
      if (const auto formats = ParseFormatList(given.value))
        options.formats = *formats;
      else
        wrong(Fill(Tr("unbekannte Formate \"%s\": all oder eine Liste aus %s"),
                   {given.value, FormatListText(FormatSet::All())}));
    } else if (name == "jobs") {
      const std::string& value = given.value;
      // Lets through one or two decimal digits only, which std::stoi reads without throwing. An
      // empty value, a sign, a blank or "100" is turned away here, before the conversion.
      const bool digits = !value.empty() && value.size() <= 2 &&
                          value.find_first_not_of("0123456789") == std::string::npos;
      // 0 marks a value that is no number; it lies below the range, so the test that follows
      // refuses it together with a real "0". "08" is read as decimal 8.
      const int jobs = digits ? std::stoi(value) : 0;
      if (jobs >= 1 && jobs <= kMaxJobs)
        options.jobs = jobs;
      else
        wrong(JobsValuesText(Written(given)));
    } else if (const Command* chosen = CommandChosenBy(name)) {
      // The same command given twice is no conflict; "--undo --runs" is one, told in the order
      // they were given.
      if (command && command != chosen)
        wrong(Fill(Tr("%s und %s schließen einander aus"),
                   {"--" + std::string(command->option), "--" + std::string(chosen->option)}));
      command = chosen;
      options.action = chosen->action;
    } else {
      // Option names differ from row to row, so at most one row matches and the loop needs no
      // break.
      for (const Switch& option : kSwitches)
        if (option.name == name) options.*option.field = option.value;
    }
  }
  if (parsed.operands.size() > 1) wrong(Tr("nur ein Verzeichnis angeben"));
  // Kept apart from the directory's text, because an argument of "" is an operand too: it counts
  // as given and gets its own message below instead of the one for a missing directory.
  const bool haveDirectory = !parsed.operands.empty();
  if (haveDirectory) options.directory = parsed.operands.front();
  // The list of runs shows all of them without a directory.
  const bool directoryOptional = command && command->directoryOptional;
  // "--runs", "--help" and "--version" pass without a directory, "--undo" alone does not. The
  // other checks hold with --help as well.
  if (!options.help && !options.version && !haveDirectory && !directoryOptional)
    wrong(Tr("kein Verzeichnis angegeben"));
  // Done after the loop, when the command is known, so that "-j 4 --undo" is refused just like
  // "--undo -j 4".
  if (command) CheckCommand(parsed, *command, wrong);
  // Also holds where the directory is optional: "--runs" lists every run, while "--runs \"\"" is
  // refused.
  if (haveDirectory && options.directory.empty()) wrong(Tr("leeres Verzeichnis angegeben"));
  if (options.verbose && options.quiet) wrong(Tr("-v und -q schließen einander aus"));
  // A dry run only shows; with nothing to show it would be no run at all.
  if (options.dryRun && options.quiet)
    wrong(Tr("--dry-run zeigt nur, wohin die Dateien kämen; mit -q bliebe nichts zu sehen"));
  // Whatever was filled in is dropped once there is an error, so a caller cannot run half-read
  // options. Only the choice of JSON survives, for TellWrongUse.
  if (!error.empty()) return {std::nullopt, error, options.json};
  return {options, {}, options.json};
}

}  // namespace ordalo
