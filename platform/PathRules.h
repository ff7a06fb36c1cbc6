// SPDX-License-Identifier: MIT
// How the run takes paths apart and puts them together. Paths are UTF-8 text with the system's
// separator between their parts: "/" on POSIX, "\" on Windows, where "/" typed by a user
// separates parts as well.
#pragma once

#include <string>
#include <string_view>

#include "FileSystem.h"

namespace ordalo {

using platform::kPathSeparator;
using platform::kPathSeparators;

// The file-name part of a path: the text after its last separator (the whole path when it has
// none).
std::string_view ExtractFileName(std::string_view path);

// The directory part of a path or pattern, up to and including its last separator; "." and a
// separator when it has none.
std::string DirectoryOf(std::string_view path);

// The directory text as the run uses it: ending in a separator, one appended only when missing,
// so that a drive root such as "C:\" stays as it is.
std::string WithFinalSeparator(std::string directory);

}  // namespace ordalo
