// SPDX-License-Identifier: MIT
#include "InformationOptions.h"

#include "FileSystem.h"
#include "OrdaloConfig.h"
#include "PathRules.h"

namespace ordalo {

namespace {

const char* const kUsage =
    "Aufruf: ordalo [--help] [--version] [VERZEICHNIS]\n"
    "\n"
    "Öffnet das Fenster von Ordalo, das die *.mp3-Dateien eines Verzeichnisses in Unterordner\n"
    "sortiert. VERZEICHNIS steht dann schon im Feld; sortiert wird erst mit Start, nach den\n"
    "beiden Rückfragen. Ohne Desktop sortiert ordalo-cli auf dem Terminal (ordalo-cli --help).\n";

std::string WrongUseLine(const std::string& what) {
  return "ordalo: " + what + " (Hilfe: ordalo --help)";
}

}  // namespace

WindowArguments ReadWindowArguments(const std::vector<std::string>& arguments,
                                    bool toolkitOptions) {
  WindowArguments read;
  std::vector<std::string> directories;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    const bool option = !optionsEnded && argument.size() > 1 && argument[0] == '-';
    if (!option) {
      directories.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "--version") {
      if (!read.answer)
        read.answer = argument == "--help" ? kUsage : "ordalo " ORDALO_VERSION "\n";
    } else if (argument[1] == '-' || !toolkitOptions) {
      return {{}, WrongUseLine("unbekannte Option \"" + argument + "\""), {}};
    }
  }
  if (read.answer || toolkitOptions) return read;
  if (directories.size() > 1) return {{}, WrongUseLine("nur ein Verzeichnis angeben"), {}};
  if (directories.empty()) return read;
  const std::string given = UnquotedPath(directories.front());
  if (given.empty()) return {{}, WrongUseLine("leeres Verzeichnis angegeben"), {}};
  const std::string full = platform::AbsolutePath(given);
  platform::Directory directory;
  const auto error = platform::OpenDirectory(full, directory);
  if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
    return {{}, WrongUseLine("Verzeichnis \"" + given + "\" nicht gefunden"), {}};
  read.directory = full;
  return read;
}

}  // namespace ordalo
