// SPDX-License-Identifier: MIT
#include "ScanDirectory.h"

#include <string_view>

#include "AudioFormat.h"

namespace ordalo {

namespace {

using platform::EntryKind;

}  // namespace

std::error_code ScanDirectory(const FileOps& ops, DirectoryScan& scan, FormatSet formats,
                              bool companions) {
  return ops.List([&](std::string_view name, EntryKind kind, bool kindKnown) {
    if (!kindKnown) kind = ops.LookAt(std::string(name));
    // A link counts as a file when what it points to is one; a link is no folder.
    const bool isFile = kind == EntryKind::File || kind == EntryKind::LinkToFile;
    if (isFile && IsSongOf(name, formats)) {
      scan.files.emplace_back(name);
    } else {
      if (isFile && companions) scan.companions.Add(name);
      scan.folders.AddExisting(std::string(name), kind == EntryKind::Directory);
    }
  });
}

}  // namespace ordalo
