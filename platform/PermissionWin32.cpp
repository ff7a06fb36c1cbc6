// SPDX-License-Identifier: MIT
#include "Permission.h"

namespace ordalo::platform {

// A folder's read-only attribute keeps no file out of it on Windows, and its access rights tell
// each move itself why it failed.
std::error_code CannotChangeDirectory(const std::string&) {
  return {};
}

}  // namespace ordalo::platform
