// SPDX-License-Identifier: MIT
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "CliFrontEnd.h"
#include "Console.h"
#include "OrdaloConfig.h"

namespace {
std::atomic<bool> interrupted{false};
}  // namespace

int main(int argc, char** argv) {
  using namespace ordalo;
  using platform::StandardStream;
  platform::UseUtf8Console();
  const CliParse parse = ParseCommandLine(platform::ProgramArguments(argc, argv));
  if (!parse.options) return TellWrongUse(parse, std::cout, std::cerr);
  if (parse.options->help) {
    std::cout << kUsage;
    return 0;
  }
  if (parse.options->version) {
    std::cout << "ordalo-cli " ORDALO_VERSION "\n";
    return 0;
  }
  // Ctrl-C ends the run after the file in hand, so no move is cut in half; a question waiting
  // for its answer returns and counts as "no".
  platform::StopOnInterrupt(interrupted);
  const CliStreams io{std::cin, std::cout, std::cerr, platform::IsTerminal(StandardStream::Input),
                      platform::IsTerminal(StandardStream::Error)};
  const int status = RunCli(*parse.options, io, &interrupted);
  // Standard output is written to the system only now when it is a file or a pipe.
  errno = 0;
  if (status != 1 && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
    std::fprintf(stderr, "ordalo-cli: Schreibfehler: %s\n", std::strerror(errno));
    return 1;
  }
  return status;
}
