// SPDX-License-Identifier: MIT
#include "PathRules.h"

namespace ordalo {

std::string_view ExtractFileName(std::string_view path) {
  const auto cut = path.find_last_of(platform::kNameBoundaries);
  // A path ending in a separator has an empty name: in "a/b/" the cut is 3 and substr(4) is empty.
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string DirectoryOf(std::string_view path) {
  const auto cut = path.find_last_of(platform::kNameBoundaries);
  if (cut == std::string_view::npos) return std::string(".") + kPathSeparator;
  return std::string(path.substr(0, cut + 1));
}

std::string WithFinalSeparator(std::string directory) {
  // The empty test comes first, since back() on an empty string is undefined.
  if (directory.empty() ||
      platform::kNameBoundaries.find(directory.back()) == std::string_view::npos)
    directory += kPathSeparator;
  return directory;
}

std::string UnquotedPath(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::string(text);
  const std::string_view inner = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  // A lone quote is both front and back, so without the size test size() - 2 would wrap around.
  // Unquoted text goes back with its blanks.
  if (inner.size() < 2 || inner.front() != '"' || inner.back() != '"') return std::string(text);
  return std::string(inner.substr(1, inner.size() - 2));
}

bool IsWindowsDeviceName(std::string_view name) {
  // Cut at the first dot, so "nul.tar.gz" is tested as "nul".
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string upper;
  for (const char c : base) upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  if (!upper.starts_with("COM") && !upper.starts_with("LPT")) return false;
  const std::string_view number = std::string_view(upper).substr(3);
  // A superscript digit is two bytes in UTF-8, so it is compared as a string. "COM" leaves nothing
  // and "COM10" two digits: neither matches.
  return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\u00B9" ||
         number == "\u00B2" || number == "\u00B3";
}

}  // namespace ordalo
