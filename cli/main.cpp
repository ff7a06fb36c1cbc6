// SPDX-License-Identifier: MIT
#include <atomic>
#include <cerrno>
#include <iostream>

#include "Commands.h"
#include "Console.h"
#include "Language.h"
#include "OrdaloConfig.h"

namespace {
std::atomic<int> stopSignal{0};
}  // namespace

int main(int argc, char** argv) {
  using namespace ordalo;
  using platform::StandardStream;
  platform::UseUtf8Console();
  platform::UseUserLanguage();
  const CliStreams io{std::cin,
                      std::cout,
                      std::cerr,
                      platform::IsTerminal(StandardStream::Input),
                      platform::IsTerminal(StandardStream::Error),
                      platform::TakesEscapes(StandardStream::Error)};
  const CliParse parse = ParseCommandLine(platform::ProgramArguments(argc, argv));
  if (!parse.options) return TellWrongUse(parse, io);
  if (parse.options->help) {
    std::cout << UsageText();
    return 0;
  }
  if (parse.options->version) {
    std::cout << "ordalo-cli " ORDALO_VERSION "\n";
    return 0;
  }
  // A signal ends the run after the file in hand, so no move is cut in half; a question waiting
  // for its answer returns and ends the run before it began.
  platform::StopOnSignals(stopSignal);
  const int status = RunCli(*parse.options, io, &stopSignal);
  // Whatever the run's end, output that did not reach the system is a failure; a reader that
  // went away was told already.
  errno = 0;
  if (status != kFailedStatus && status != kReaderGoneStatus && !OutputWritten(io)) return 1;
  return status;
}
