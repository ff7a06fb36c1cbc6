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

// The file-name part of a path: the text after its last separator, on Windows also after a
// drive's colon (the whole path when it has none).
std::string_view ExtractFileName(std::string_view path);

// The directory part of a path or pattern, up to and including its last separator; "." and a
// separator when it has none.
std::string DirectoryOf(std::string_view path);

// The directory text as the run uses it: ending in a separator, one appended only when missing,
// so that a drive root such as "C:\" stays as it is. On Windows "C:" stays as it is too: it is
// the current folder of drive C, and "C:" followed by a name is that name in it.
std::string WithFinalSeparator(std::string directory);

// The path a user means by a text typed, pasted or given on the command line: in double quotes,
// as a file manager copies a path ("Als Pfad kopieren") and a shell or a program quotes one, it
// is the text between them, and blanks around the quotes go with them. Any other text stays as
// it is, since a name may begin or end with a blank.
std::string UnquotedPath(std::string_view text);

// True for a name Windows keeps for a device, in any letter case, also with an extension and
// with blanks before its dot: CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9 (the digit also
// as ¹, ² or ³). No folder on Windows can be called so; the rule itself is the same text
// everywhere.
bool IsWindowsDeviceName(std::string_view name);

}  // namespace ordalo
