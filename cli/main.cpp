// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "CliFrontEnd.h"
#include "OrdaloConfig.h"

namespace {
std::atomic<bool> interrupted{false};
extern "C" void OnInterrupt(int) {
  interrupted = true;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace ordalo;
  const CliParse parse = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parse.options) {
    std::cerr << "ordalo-cli: " << TerminalText(parse.error) << "\n\n" << kUsage;
    return 2;
  }
  if (parse.options->help) {
    std::cout << kUsage;
    return 0;
  }
  if (parse.options->version) {
    std::cout << "ordalo-cli " ORDALO_VERSION "\n";
    return 0;
  }
  // Ctrl-C ends the run after the file in hand, so no move is cut in half.
  // Without SA_RESTART a question waiting for its answer returns too, and counts as "no".
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  const CliStreams io{std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) == 1,
                      ::isatty(STDERR_FILENO) == 1};
  const int status = RunCli(*parse.options, io, &interrupted);
  // Standard output is written to the system only now when it is a file or a pipe.
  errno = 0;
  if (status != 1 && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
    std::fprintf(stderr, "ordalo-cli: Schreibfehler: %s\n", std::strerror(errno));
    return 1;
  }
  return status;
}
