// SPDX-License-Identifier: MIT
#include "WindowsCommandLine.h"

namespace ordalo::platform {

namespace {

// Turns one command line into a list of arguments in a single scan from left to right. The index
// `at` and the flag `quoted` carry the state: the program's name is skipped first, then each turn
// of the outer loop skips blanks and collects one argument. Only a blank outside quotes or the end
// of the line ends an argument.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> SplitWindowsCommandLine(std::string_view line) {
  std::size_t at = 0;
  bool quoted = false;
  for (; at < line.size() && (quoted || !IsBlank(line[at])); ++at)
    if (line[at] == '"') quoted = !quoted;

  std::vector<std::string> arguments;
  for (;;) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) return arguments;
    std::string argument;
    quoted = false;
    while (at < line.size() && (quoted || !IsBlank(line[at]))) {
      if (line[at] == '"') {
        // "" inside quotes is a quote; any other quote opens or closes a quoted part.
        if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
          argument += '"';
          at += 2;
        } else {
          quoted = !quoted;
          ++at;
        }
        continue;
      }
      if (line[at] != '\\') {
        argument += line[at++];
        continue;
      }
      std::size_t backslashes = 0;
      while (at + backslashes < line.size() && line[at + backslashes] == '\\') ++backslashes;
      const std::size_t next = at + backslashes;
      // Backslashes with no quote after them stay as they are, so C:\a\b keeps both.
      if (next == line.size() || line[next] != '"') {
        argument.append(backslashes, '\\');
        at = next;
        continue;
      }
      argument.append(backslashes / 2, '\\');
      at = next;
      if (backslashes % 2 == 0) continue;  // the quote opens or closes
      // With three backslashes before the closing quote, the halving gives one and the branch
      // below adds a second.
      const bool endsArgument = next + 1 == line.size() || IsBlank(line[next + 1]);
      if (quoted && endsArgument) {
        argument += '\\';  // "D:\": the separator, then the closing quote
        quoted = false;
      } else {
        argument += '"';
      }
      ++at;
    }
    // A bare "" reaches this line too and gives an empty argument.
    arguments.push_back(std::move(argument));
  }
}

}  // namespace ordalo::platform
