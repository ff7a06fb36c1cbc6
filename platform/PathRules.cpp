// SPDX-License-Identifier: MIT
#include "PathRules.h"

namespace ordalo {

std::string_view ExtractFileName(std::string_view path) {
  const auto cut = path.find_last_of(kPathSeparators);
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string DirectoryOf(std::string_view path) {
  const auto cut = path.find_last_of(kPathSeparators);
  if (cut == std::string_view::npos) return std::string(".") + kPathSeparator;
  return std::string(path.substr(0, cut + 1));
}

std::string WithFinalSeparator(std::string directory) {
  if (directory.empty() || kPathSeparators.find(directory.back()) == std::string_view::npos)
    directory += kPathSeparator;
  return directory;
}

}  // namespace ordalo
