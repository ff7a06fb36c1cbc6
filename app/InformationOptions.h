// SPDX-License-Identifier: MIT
// What the window's program makes of its arguments before it opens a window, the same on every
// system: --help and --version (or a unique start of them) are answered, and any other option
// with two dashes is wrong use. On Linux an option with one dash is Qt's (such as -platform);
// Windows has none. Other arguments are left to the window.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ordalo {

struct WindowArguments {
  std::optional<std::string> answer;    // printed for --help or --version, then the program ends
  std::optional<std::string> wrongUse;  // the line that tells what is wrong
};

WindowArguments ReadWindowArguments(const std::vector<std::string>& arguments);

// The line for standard error when there is no desktop to open the window on.
std::string NoDesktopText();

}  // namespace ordalo
