// SPDX-License-Identifier: MIT
// The system's file operations with a way into every open of a file for its tag, whether the
// run's thread makes it at the file's turn or a reader ahead of it.
#pragma once

#include <functional>
#include <string>
#include <system_error>

#include "FileOps.h"

namespace testing_files {

class HookedOps : public ordalo::SystemFileOps {
 public:
  using Open = std::function<std::error_code(ordalo::platform::ReadFile& out)>;
  // Called in place of the open, with the open itself to call or not. Readers call it from
  // their own threads, several at once.
  std::function<std::error_code(const std::string& name, ordalo::platform::ReadFile& out,
                                const Open& open)>
      onOpen;

  std::error_code OpenForReading(const std::string& name, bool followLink,
                                 ordalo::platform::ReadFile& out) const override {
    const Open open = [&](ordalo::platform::ReadFile& file) {
      return SystemFileOps::OpenForReading(name, followLink, file);
    };
    return onOpen ? onOpen(name, out, open) : open(out);
  }
};

}  // namespace testing_files
