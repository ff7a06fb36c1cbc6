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

using CommandFunction = int (*)(const CliOptions&, const CliStreams&, const std::atomic<int>*);

struct Command {
  CliAction action;
  CommandFunction run;
};

// A new command is a unit of its own, a CliAction with its option (CliOptions.cpp) and a row here.
constexpr Command kCommands[] = {
    {CliAction::Sort, SortCommand},
    {CliAction::Undo, UndoCommand},
    {CliAction::ListRuns, RunsCommand},
};

}  // namespace

int RunCli(const CliOptions& options, const CliStreams& io, const std::atomic<int>* stopSignal) {
  for (const Command& command : kCommands)
    if (command.action == options.action) return command.run(options, io, stopSignal);
  return kWrongUseStatus;
}

int TellWrongUse(const CliParse& parse, const CliStreams& io) {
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
