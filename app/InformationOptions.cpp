// SPDX-License-Identifier: MIT
#include "InformationOptions.h"

#include <array>

#include "CommandLine.h"
#include "FileSystem.h"
#include "Language.h"
#include "OrdaloConfig.h"
#include "PathRules.h"

namespace ordalo {

namespace {

// Sorts the window program's arguments into at most one outcome: an answer to print, a wrong-use
// line or a directory. Parse errors are checked first, then help and version, then the operands,
// so --help is answered even beside two directories. A result with no field set lets the start-up
// carry on.
constexpr std::array<KnownOption, 2> kOptions = {{{"help"}, {"version"}}};

WindowArguments WrongUse(const std::string& what) {
  return {std::nullopt, WrongUseLine("ordalo", what), std::nullopt};
}

}  // namespace

WindowArguments ReadWindowArguments(const std::vector<std::string>& arguments,
                                    bool toolkitOptionsLeft) {
  // The flag goes in inverted: true once the toolkit's options are gone.
  const ParsedCommandLine parsed = ParseGnuCommandLine(arguments, kOptions, !toolkitOptionsLeft);
  if (!parsed.error.empty()) return WrongUse(parsed.error);
  for (const GivenOption& given : parsed.options) {
    if (given.option->name == "help")
      return {Tr("Aufruf: ordalo [--help] [--version] [VERZEICHNIS]\n"
                 "\n"
                 "Öffnet das Fenster von Ordalo, das die *.mp3-Dateien eines Verzeichnisses in "
                 "Unterordner\n"
                 "sortiert. VERZEICHNIS steht dann schon im Feld; sortiert wird erst mit Start, "
                 "nach den\n"
                 "beiden Rückfragen. Ohne Desktop sortiert ordalo-cli auf dem Terminal "
                 "(ordalo-cli --help).\n"),
              std::nullopt, std::nullopt};
    if (given.option->name == "version")
      return {"ordalo " ORDALO_VERSION "\n", std::nullopt, std::nullopt};
  }
  // An operand may still be the value of a toolkit option, as xcb is in "-platform xcb", so the
  // early read neither counts nor checks operands.
  if (toolkitOptionsLeft || parsed.operands.empty()) return {};
  if (parsed.operands.size() > 1) return WrongUse(Tr("nur ein Verzeichnis angeben"));
  const std::string given = UnquotedPath(parsed.operands.front());
  if (given.empty()) return WrongUse(Tr("leeres Verzeichnis angegeben"));
  // The full path is opened and returned, while the message below names the directory as given.
  const std::string full = platform::AbsolutePath(given);
  // Opened only for its error; nothing is listed here.
  platform::Directory directory;
  const auto error = platform::OpenDirectory(full, directory);
  // As ordalo-cli tells it; a directory that is there but cannot be listed opens the window,
  // whose Start tells why.
  if (const std::string missing = MissingDirectoryText(given, error); !missing.empty())
    return WrongUse(missing);
  return {std::nullopt, std::nullopt, full};
}

// Ends in its own line break, unlike the wrong-use line, to which the callers add one.
std::string NoDesktopText() {
  return Tr(
      "ordalo: kein Desktop, auf dem das Fenster aufgehen könnte (weder DISPLAY noch "
      "WAYLAND_DISPLAY ist gesetzt).\n"
      "Auf einem Server sortiert die Terminal-Version, ordalo-cli --help.\n");
}

}  // namespace ordalo
