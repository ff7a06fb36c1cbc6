// SPDX-License-Identifier: MIT
// What the window's program makes of its arguments before it opens a window, the same on every
// system: --help and --version are answered, one DIRECTORY fills the folder field (nothing starts
// by itself), and anything else is wrong use.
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

// With `toolkitOptions`, arguments with one dash may be the toolkit's (Qt's on Linux, read before
// Qt takes out its own): only --help, --version and options with two dashes are read then, and
// the directory waits until the arguments are read again without the toolkit's. "--" ends the
// options. A directory in double quotes is taken without them (UnquotedPath); one that is not
// there, or no directory, is wrong use.
WindowArguments ReadWindowArguments(const std::vector<std::string>& arguments,
                                    bool toolkitOptions = false);

}  // namespace ordalo
