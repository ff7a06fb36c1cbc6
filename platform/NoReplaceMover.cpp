// SPDX-License-Identifier: MIT
// The move that never replaces, on every system: the atomic rename where the file system takes
// it, and the way without it where the file system refused it once.
#include <algorithm>

#include "FileSystem.h"

namespace ordalo::platform {

std::error_code NoReplaceMover::Move(const Directory& from, const std::string& name,
                                     const Directory& to) {
  if (std::find(refusing_.begin(), refusing_.end(), to.device) == refusing_.end()) {
    const auto error = RenameNoReplace(from, name, to);
    if (error != std::errc::operation_not_supported) return error;
    refusing_.push_back(to.device);
  }
  return MoveWithoutRename(from, name, to);
}

std::error_code MoveNoReplace(const Directory& from, const std::string& name, const Directory& to) {
  return NoReplaceMover().Move(from, name, to);
}

}  // namespace ordalo::platform
