// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "AudioFormat.h"
#include "Jobs.h"
#include "SortMode.h"

namespace ordalo {

// What the command does: sort a directory, take back a run, or list the runs. Each command's
// option and rules are a row of the table in Commands.cpp.
enum class CliAction { Sort, Undo, ListRuns };

struct CliOptions {
  CliAction action = CliAction::Sort;
  bool journal = true;                 // a real run keeps a journal
  SortMode mode = SortMode::FileName;  // as the window opens
  bool capitalise = true;
  bool id3v1Only = false;               // the tag modes read the ID3v1 trailer only
  FormatSet formats = kDefaultFormats;  // the songs the run sorts
  bool companions = true;               // lyrics, cue sheets and macOS twins move with a song
  int jobs = kAutomaticJobs;            // the threads that read tags, see Jobs.h
  bool assumeYes = false;
  bool dryRun = false;
  bool verbose = false;  // a line for each file of a real run as well
  bool quiet = false;    // errors only
  bool json = false;     // JSON Lines on standard output instead of the text
  bool help = false;
  bool version = false;
  std::string directory;  // empty for --runs without one
};

struct CliParse {
  std::optional<CliOptions> options;
  std::string error;  // set when options is empty, in the texts' language
  bool json = false;  // --json was given, also when the rest was wrong
};

// The arguments by the GNU conventions (see CommandLine.h); the first wrong one is told.
CliParse ParseCommandLine(const std::vector<std::string>& args);
// What --help prints, in the texts' language.
std::string UsageText();

}  // namespace ordalo
