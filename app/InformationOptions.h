// SPDX-License-Identifier: MIT
// What the window's program makes of its arguments before it opens a window, the same on every
// system: --help and --version (or a unique start of them) are answered, one DIRECTORY fills the
// folder field (nothing starts by itself), and anything else is wrong use. On Linux an option
// with one dash is Qt's (such as -platform) until Qt has taken out its own; Windows has none.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ordalo {

struct WindowArguments {
  std::optional<std::string> answer;     // printed for --help or --version, then the program ends
  std::optional<std::string> wrongUse;   // the line that tells what is wrong (exit status 2)
  std::optional<std::string> directory;  // for the folder field, as a full path
};

// With `toolkitOptionsLeft`, arguments with one dash may still be the toolkit's: only --help,
// --version and options with two dashes are read, and the directory waits until the arguments
// are read again without the toolkit's. A directory in double quotes is taken without them
// (UnquotedPath); a directory that is not there, or more than one, is wrong use.
WindowArguments ReadWindowArguments(const std::vector<std::string>& arguments,
                                    bool toolkitOptionsLeft = false);

// The line for standard error when there is no desktop to open the window on.
std::string NoDesktopText();

}  // namespace ordalo
