// SPDX-License-Identifier: MIT
#include "CollectFiles.h"

#include <filesystem>

#include "NamingRules.h"

namespace fs = std::filesystem;

// Lists one directory and splits its entries by a wildcard: matching regular files become full
// paths for the run, and the rest go into the index of taken names. ScanDirectory cuts the pattern
// after its last slash, lists the directory before the cut and tests each name that is no
// directory against the part after it.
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
      // Lets the last star take one more character and tries again: with "*.mp3" and "a.b.mp3" the
      // star first takes "a", fails at "b", and grows until it covers "a.b".
      w = starW + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (w < wildcard.size() && wildcard[w] == '*') ++w;
  return w == wildcard.size();
}

std::string DirectoryOf(std::string_view pattern) {
  const auto cut = pattern.find_last_of('/');
  if (cut == std::string_view::npos) return "./";
  return std::string(pattern.substr(0, cut + 1));
}

DirectoryScan ScanDirectory(const std::string& pattern) {
  DirectoryScan scan;
  const std::string dir = DirectoryOf(pattern);
  // Without a slash, npos + 1 wraps to 0 and the whole pattern is the wildcard.
  const std::string_view wildcard = std::string_view(pattern).substr(pattern.find_last_of('/') + 1);
  std::error_code ec;
  fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
  // An error while listing ends the loop; the entries found so far are kept.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::error_code typeError;
    // The entry's type as the listing gave it, so no lstat per entry; a link is no folder.
    const bool isDirectory = !it->is_symlink(typeError) && it->is_directory(typeError);
    if (!isDirectory && MatchesWildcard(name, wildcard) && it->is_regular_file(typeError)) {
      scan.files.push_back(dir + name);
    } else {
      scan.folders.AddExisting(name, isDirectory);
    }
  }
  return scan;
}

FileList CollectFiles(const std::string& pattern) {
  return ScanDirectory(pattern).files;
}
