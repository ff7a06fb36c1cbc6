// SPDX-License-Identifier: MIT
// Everything a command of ordalo-cli tells goes through one Output: as text for a person, or, with
// --json, as JSON Lines for a script (JsonLines.h). A command says what it tells (a file, its
// summary, an error) and gives its text and its JSON object; the Output chooses which of the
// two, and on which stream. The options decide the form in MakeOutput alone.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Terminal.h"

namespace ordalo {

struct CliOptions;

// What a command tells.
enum class Told {
  File,               // a file done as meant, or a dry run's prediction: with -v, --json or -n
  FileNotMoved,       // a file that could not be moved (back): always, and on standard error
  FileNotMovedAlike,  // one more out of the same folder for the same reason: with -v, --json
  NotMovedAlike,      // text alone, on standard error: how many more stayed so, without -v
  NotBegun,           // a question was answered no (or a signal came at it): nothing changed
  Summary,            // the closing summary of a command that finished
  Interrupted,        // the closing summary of one that a signal or a gone reader cut short: also
                      // on standard error where standard output carries JSON or only the errors
  Row,                // one row of a listing
  Heading,            // text alone: a listing's heading, or that it is empty
  Warning,            // text alone, on standard error: something the command reads around
  Error,              // the error that ends the command: on standard error, with --json also as an
                      // object on standard output
  WrongUse,           // a command line that cannot be run: as Error, the text a whole line that
                      // names the program itself
};

// Makes a text or a JSON object when the Output needs it: a file's line is only made where it
// is shown.
using Render = std::function<std::string()>;

class Output {
 public:
  virtual ~Output() = default;
  // `text` in the texts' language, made safe for a terminal (TerminalText); `json` one JSON
  // object (none for a Heading or a Warning).
  virtual void Tell(Told what, const Render& text, const Render& json) = 0;
};

// The Output the options ask for: JSON Lines with --json, else text; -q leaves out all but the
// errors and the files not moved, -v and a dry run add a line for every file.
std::unique_ptr<Output> MakeOutput(const CliOptions& options, Terminal& terminal);

}  // namespace ordalo
