// SPDX-License-Identifier: MIT
// Whether this user may change a directory at all, asked before a command starts.
#pragma once

#include <string>
#include <system_error>

namespace ordalo::platform {

// Why no entry of `directory` can be added, renamed or removed by this program's user: no right
// to write into it (permission_denied) or a file system mounted read-only
// (read_only_file_system); nothing when it can be, or when the system only tells per file (on
// Windows a folder's read-only attribute keeps nothing out, and its rights are told by each
// move).
std::error_code CannotChangeDirectory(const std::string& directory);

}  // namespace ordalo::platform
