// SPDX-License-Identifier: MIT
// How the run takes paths apart and puts them together. Paths are UTF-8 text with "/" between
// their parts.
#pragma once

#include <string>
#include <string_view>

namespace ordalo {

inline constexpr char kPathSeparator = '/';

// The file-name part of a path: the text after its last separator (the whole path when it has
// none).
std::string_view ExtractFileName(std::string_view path);

// The directory part of a path or pattern, up to and including its last separator; "./" when
// it has none.
std::string DirectoryOf(std::string_view path);

// The directory text as the run uses it: with one separator at its end.
std::string WithFinalSeparator(std::string directory);

}  // namespace ordalo
