// SPDX-License-Identifier: MIT
// How a Windows program's command line becomes its arguments. Windows hands a program one line
// of text; the usual rule splits it at blanks outside double quotes, and a backslash before a
// quote makes that quote part of the argument. That rule takes a path as Explorer and users
// write it, "D:\" or "C:\Musik\Neue Alben\", for a quote inside the argument and runs it on into
// the next. No Windows path holds a double quote, so here a backslash before the quote that ends
// a quoted argument is the path's separator, and the quote ends the argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ordalo::platform {

// The arguments after the program's name in `commandLine` (UTF-8): split at blanks and tabs
// outside double quotes; 2n backslashes before a quote give n backslashes and the quote opens
// or closes a quoted part, 2n+1 give n backslashes and a quote, and "" inside quotes gives a
// quote, as Windows' own rule does; except that 2n+1 backslashes before a quote that closes a
// quoted part and is followed by a blank or the end of the line give n+1 backslashes and close
// it. The program's name ends at the first blank outside quotes.
std::vector<std::string> SplitWindowsCommandLine(std::string_view commandLine);

}  // namespace ordalo::platform
