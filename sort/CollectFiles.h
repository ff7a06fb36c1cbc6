// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "FolderIndex.h"

// The full paths of the files one run works through, in the order the directory returned them.
using FileList = std::vector<std::string>;

// Wildcard match with "*" and "?", without regard to the case of ASCII letters.
bool MatchesWildcard(std::string_view name, std::string_view wildcard);

struct DirectoryScan {
  FileList files;       // regular files (or links to them) whose names match the wildcard
  FolderIndex folders;  // every other entry of the directory
};

// Lists one directory, never its sub-directories. A directory, FIFO, socket or device whose
// name matches is skipped: only files can be sorted, and opening a FIFO would block the run.
// A directory that cannot be read gives an empty scan.
DirectoryScan ScanDirectory(const std::string& pattern);

// The files that match a pattern such as "/home/me/Musik/*.mp3".
FileList CollectFiles(const std::string& pattern);

// The directory part of a pattern or path, up to and including its last separator.
std::string DirectoryOf(std::string_view pattern);
