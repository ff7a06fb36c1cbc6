// SPDX-License-Identifier: MIT
#include "InformationOptions.h"

#include "OrdaloConfig.h"

namespace ordalo {

namespace {

const char* const kUsage =
    "Aufruf: ordalo [--help] [--version]\n"
    "\n"
    "Öffnet das Fenster von Ordalo, das die *.mp3-Dateien eines Verzeichnisses in Unterordner\n"
    "sortiert. Ohne Desktop sortiert ordalo-cli auf dem Terminal (ordalo-cli --help).\n";

}  // namespace

std::optional<std::string> InformationText(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help") return kUsage;
    if (argument == "--version") return "ordalo " ORDALO_VERSION "\n";
  }
  return std::nullopt;
}

}  // namespace ordalo
