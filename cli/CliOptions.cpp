// SPDX-License-Identifier: MIT
#include "CliOptions.h"

namespace ordalo {

const char* const kUsage =
    "Aufruf: ordalo-cli [--mode filename|artist|album|albumartist] [--id3v1-only]\n"
    "                  [--no-capitalize] [--yes] [--dry-run] VERZEICHNIS\n"
    "\n"
    "Verschiebt jede *.mp3-Datei, die direkt in VERZEICHNIS liegt, in einen Unterordner.\n"
    "\n"
    "  --mode filename     Ordner nach dem Wort vor dem \"-\" im Dateinamen (Vorgabe)\n"
    "  --mode artist       Ordner nach dem Interpreten im ID3-Tag\n"
    "  --mode album        Ordner nach dem Album im ID3-Tag\n"
    "  --mode albumartist  Ordner nach dem Album-Interpreten im ID3v2-Tag, sonst wie artist\n"
    "  --id3v1-only        nur den ID3v1-Tag am Dateiende lesen; sonst zählt zuerst der\n"
    "                      ID3v2-Tag am Dateianfang\n"
    "  --no-capitalize     Ordnernamen nicht mit Großbuchstaben beginnen lassen\n"
    "  --yes               beide Rückfragen mit \"Ja\" beantworten\n"
    "  --dry-run           nichts ändern, nur zeigen, wohin jede Datei käme\n"
    "  --help              diese Hilfe\n"
    "  --version           Name und Version zeigen\n"
    "\n"
    "Exit-Status: 0 fertig oder mit \"Nein\" beendet, 1 Lesefehler, 2 falscher Aufruf,\n"
    "130 mit Strg+C unterbrochen.\n";

CliParse ParseCommandLine(const std::vector<std::string>& args) {
  CliOptions options;
  bool haveDirectory = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      options.help = true;
    } else if (!optionsEnded && arg == "--version") {
      options.version = true;
    } else if (!optionsEnded && (arg == "--mode" || arg.starts_with("--mode="))) {
      std::string value;
      if (arg == "--mode") {
        if (i + 1 == args.size())
          return {std::nullopt,
                  "--mode braucht einen Wert: filename, artist, album oder albumartist"};
        value = args[++i];
      } else {
        value = arg.substr(7);
      }
      const auto mode = ParseSortModeName(value);
      if (!mode)
        return {std::nullopt,
                "unbekannter Modus \"" + value + "\": filename, artist, album oder albumartist"};
      options.mode = *mode;
    } else if (!optionsEnded && arg == "--id3v1-only") {
      options.id3v1Only = true;
    } else if (!optionsEnded && arg == "--no-capitalize") {
      options.capitalise = false;
    } else if (!optionsEnded && arg == "--yes") {
      options.assumeYes = true;
    } else if (!optionsEnded && arg == "--dry-run") {
      options.dryRun = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      return {std::nullopt, "unbekannte Option \"" + arg + "\""};
    } else if (haveDirectory) {
      return {std::nullopt, "nur ein Verzeichnis angeben"};
    } else {
      options.directory = arg;
      haveDirectory = true;
    }
  }
  if (!options.help && !options.version && !haveDirectory)
    return {std::nullopt, "kein Verzeichnis angegeben"};
  if (haveDirectory && options.directory.empty())
    return {std::nullopt, "leeres Verzeichnis angegeben"};
  return {options, {}};
}

}  // namespace ordalo
