// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "AudioFormat.h"
#include "Companions.h"
#include "FileOps.h"
#include "FolderIndex.h"

namespace ordalo {

// The names of the files one run works through, in the order the directory returned them: the
// names alone, since the directory's path before each would take as much memory again in a
// directory of many files.
using FileList = std::vector<std::string>;

struct DirectoryScan {
  FileList files;             // regular files (or links to them) of the formats chosen
  FolderIndex folders;        // every other entry of the directory
  CompanionIndex companions;  // the files among them that may belong to a song, when asked
};

// Lists the directory `ops` holds open, never its sub-directories, into `scan`: the songs of the
// `formats`, told by their extensions without regard to the case of ASCII letters (FormatOfName;
// a macOS twin "._NAME" is never one). A directory, FIFO, socket or device whose name matches is
// skipped: only files can be sorted, and opening a FIFO would block the run. With `companions`
// the files that may belong to a song are noted as well.
std::error_code ScanDirectory(const FileOps& ops, DirectoryScan& scan,
                              FormatSet formats = kDefaultFormats, bool companions = false);

}  // namespace ordalo
