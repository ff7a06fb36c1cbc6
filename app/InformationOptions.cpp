// SPDX-License-Identifier: MIT
#include "InformationOptions.h"

#include <array>

#include "CommandLine.h"
#include "Language.h"
#include "OrdaloConfig.h"

namespace ordalo {

namespace {

constexpr std::array<KnownOption, 2> kOptions = {{{"help"}, {"version"}}};

#ifdef _WIN32
constexpr bool kOneDashOptions = true;
#else
constexpr bool kOneDashOptions = false;  // Qt's
#endif

}  // namespace

WindowArguments ReadWindowArguments(const std::vector<std::string>& arguments) {
  const ParsedCommandLine parsed = ParseGnuCommandLine(arguments, kOptions, kOneDashOptions);
  if (!parsed.error.empty()) return {std::nullopt, WrongUseLine("ordalo", parsed.error)};
  for (const GivenOption& given : parsed.options) {
    if (given.option->name == "help")
      return {Tr("Aufruf: ordalo [--help] [--version]\n"
                 "\n"
                 "Öffnet das Fenster von Ordalo, das die *.mp3-Dateien eines Verzeichnisses in "
                 "Unterordner\n"
                 "sortiert. Ohne Desktop sortiert ordalo-cli auf dem Terminal (ordalo-cli "
                 "--help).\n"),
              std::nullopt};
    if (given.option->name == "version") return {"ordalo " ORDALO_VERSION "\n", std::nullopt};
  }
  return {};
}

std::string NoDesktopText() {
  return Tr(
      "ordalo: kein Desktop, auf dem das Fenster aufgehen könnte (weder DISPLAY noch "
      "WAYLAND_DISPLAY ist gesetzt).\n"
      "Auf einem Server sortiert die Terminal-Version, ordalo-cli --help.\n");
}

}  // namespace ordalo
