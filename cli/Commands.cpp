// SPDX-License-Identifier: MIT
#include "Commands.h"

#include "CommandLine.h"
#include "JsonLines.h"
#include "Output.h"
#include "RunsCommand.h"
#include "SortCommand.h"
#include "UndoCommand.h"

namespace ordalo {

namespace {

// The options only a sort takes, and those that ask or change what a run tells.
constexpr std::string_view kSortOnly[] = {
    "mode", "formats", "jobs", "id3v1-only", "no-capitalize", "no-journal", "no-companions"};
constexpr std::string_view kSortOrUndoOnly[] = {
    "mode",          "formats", "jobs",    "id3v1-only", "no-capitalize", "no-journal",
    "no-companions", "yes",     "dry-run", "verbose",    "quiet"};

// Each row views its list of refused options without copying it, so those arrays must last as long
// as the table. CommandChosenBy and RunCli search from the top, so an option or an action should
// stand in one row only.
constexpr Command kCommands[] = {
    {CliAction::Sort, "", {}, false, SortCommand},
    {CliAction::Undo, "undo", kSortOnly, false, UndoCommand},
    {CliAction::ListRuns, "runs", kSortOrUndoOnly, true, RunsCommand},
};

}  // namespace

std::span<const Command> AllCommands() {
  return kCommands;
}

int RunCli(const CliOptions& options, const CliStreams& io, const std::atomic<int>* stopSignal) {
  for (const Command& command : kCommands)
    if (command.action == options.action) return command.run(options, io, stopSignal);
  // Reached only when an action has no row in the table.
  return kWrongUseStatus;
}

int TellWrongUse(const CliParse& parse, const CliStreams& io) {
  // A failed parse carries no options, so the output is made from the defaults; --json is the one
  // choice taken over, so that a script gets its error as an object.
  CliOptions form;
  form.json = parse.json;
  Terminal terminal(io, nullptr, false);
  const auto output = MakeOutput(form, terminal);
  output->Tell(
      Told::WrongUse, [&] { return WrongUseLine("ordalo-cli", TerminalText(parse.error)); },
      [&] { return ErrorJson(parse.error, {}, kWrongUseStatus); });
  return kWrongUseStatus;
}

}  // namespace ordalo
