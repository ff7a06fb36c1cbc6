// SPDX-License-Identifier: MIT
#include "ScanDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

#include "PathRules.h"

namespace ordalo {

namespace {

// Closes the listing on every way out.
struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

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

DirectoryScan ScanDirectory(const std::string& pattern) {
  DirectoryScan scan;
  const std::string dir = DirectoryOf(pattern);
  const std::string_view wildcard = ExtractFileName(pattern);
  // Plain readdir: the listing already tells each entry's type, so most entries cost no
  // further system call and no path object.
  const std::unique_ptr<DIR, DirCloser> listing(::opendir(dir.c_str()));
  if (!listing) return scan;
  const int dirFd = ::dirfd(listing.get());
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = entry->d_type;
    struct stat st {};
    // Some file systems leave the type open; then ask, without following a link.
    if (type == DT_UNKNOWN && ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
      type = IFTODT(st.st_mode);
    const bool isDirectory = type == DT_DIR;  // a link is no folder
    // A link counts as a file when what it points to is one.
    const auto isRegularFile = [&] {
      return type == DT_REG || (type == DT_LNK && ::fstatat(dirFd, entry->d_name, &st, 0) == 0 &&
                                S_ISREG(st.st_mode));
    };
    if (!isDirectory && MatchesWildcard(name, wildcard) && isRegularFile()) {
      scan.files.push_back(dir + entry->d_name);
    } else {
      scan.folders.AddExisting(std::string(name), isDirectory);
    }
  }
  return scan;
}

}  // namespace ordalo
