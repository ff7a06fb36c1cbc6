// SPDX-License-Identifier: MIT
#include "ScanDirectory.h"

#include <string_view>

namespace ordalo {

namespace {

using platform::EntryKind;

constexpr std::string_view kPattern = "*.mp3";

// Wildcard match with "*" and "?", without regard to the case of ASCII letters.
bool MatchesWildcard(std::string_view name, std::string_view wildcard) {
  // Iterative glob with one backtracking point, linear in practice.
  std::size_t n = 0, w = 0, starW = std::string_view::npos, starN = 0;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  while (n < name.size()) {
    if (w < wildcard.size() && wildcard[w] == '*') {
      starW = w++;
      starN = n;
    } else if (w < wildcard.size() &&
               (wildcard[w] == '?' || lower(wildcard[w]) == lower(name[n]))) {
      ++w;
      ++n;
    } else if (starW != std::string_view::npos) {
      w = starW + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (w < wildcard.size() && wildcard[w] == '*') ++w;
  return w == wildcard.size();
}

}  // namespace

std::error_code ScanDirectory(const FileOps& ops, DirectoryScan& scan) {
  return ops.List([&](std::string_view name, EntryKind kind, bool kindKnown) {
    if (!kindKnown) kind = ops.LookAt(std::string(name));
    // A link counts as a file when what it points to is one; a link is no folder.
    const bool isFile = kind == EntryKind::File || kind == EntryKind::LinkToFile;
    if (isFile && MatchesWildcard(name, kPattern)) {
      scan.files.emplace_back(name);
    } else {
      scan.folders.AddExisting(std::string(name), kind == EntryKind::Directory);
    }
  });
}

}  // namespace ordalo
