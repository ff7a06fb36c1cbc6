// SPDX-License-Identifier: MIT
// Command lines by the GNU conventions, the same on every system: "--name" or any unique prefix
// of it, "--name=value" or "--name value", "-x", short options bundled ("-vq", "-j4"), "--"
// before operands that start with a dash, operands anywhere among the options.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace ordalo {

struct KnownOption {
  std::string_view name;  // the long name, without "--"
  char letter = 0;        // the short form, or 0
  bool takesValue = false;
};

struct GivenOption {
  const KnownOption* option;
  std::string value;
};

struct ParsedCommandLine {
  std::vector<GivenOption> options;  // in the order given
  std::vector<std::string> operands;
  // The first wrong argument, said in the texts' language; the arguments after it are still
  // read.
  std::string error;
  const KnownOption* missingValue = nullptr;  // the option whose value was missing
};

// With `letters` false, an argument with one dash is an operand: the window's program on Linux
// leaves those to Qt.
ParsedCommandLine ParseGnuCommandLine(const std::vector<std::string>& args,
                                      std::span<const KnownOption> known, bool letters = true);

// The line that tells wrong use: "PROGRAM: WHAT (Hilfe: PROGRAM --help)".
std::string WrongUseLine(std::string_view program, std::string_view what);

// Why the directory a command line names (as typed, without its double quotes) cannot be used,
// where opening it failed with `error`: "not found", or "is not a directory" for a file; empty
// for any other error, which its caller tells with the system's reason.
std::string MissingDirectoryText(std::string_view directory, const std::error_code& error);

}  // namespace ordalo
