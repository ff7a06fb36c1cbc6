// SPDX-License-Identifier: MIT
// A view of the real file system on which chosen moves fail the way a full or read-only disk
// makes them fail, with the reason a test chooses.
#pragma once

#include <set>
#include <string>
#include <system_error>

#include "FileOps.h"

namespace testing_files {

class FaultyOps : public ordalo::SystemFileOps {
 public:
  int failMove = -1;              // the move that fails, counted from 0; -1 for none
  std::set<std::string> failFor;  // file names whose every move fails
  std::error_code reason = std::make_error_code(std::errc::no_space_on_device);
  int moves = 0;

  std::error_code MoveIntoFolder(const std::string& file, const std::string& folder) override {
    if (moves++ == failMove || failFor.contains(file)) return reason;
    return SystemFileOps::MoveIntoFolder(file, folder);
  }
};

}  // namespace testing_files
