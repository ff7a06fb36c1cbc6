// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "FolderIndex.h"

namespace ordalo {

// The full paths of the files one run works through, in the order the directory returned them.
using FileList = std::vector<std::string>;

struct DirectoryScan {
  FileList files;       // regular files (or links to them) whose names match the wildcard
  FolderIndex folders;  // every other entry of the directory
};

// Lists the directory of a pattern such as "/home/me/Musik/*.mp3", never its sub-directories.
// The wildcard ("*" and "?") ignores the case of ASCII letters. A directory, FIFO, socket or
// device whose name matches is skipped: only files can be sorted, and opening a FIFO would
// block the run. A directory that cannot be read gives an empty scan.
DirectoryScan ScanDirectory(const std::string& pattern);

}  // namespace ordalo
