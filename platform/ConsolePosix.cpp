// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <csignal>

#include "Console.h"

namespace ordalo::platform {

namespace {

std::atomic<bool>* interruptFlag = nullptr;

extern "C" void OnInterrupt(int) {
  if (interruptFlag) *interruptFlag = true;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

bool IsTerminal(StandardStream stream) {
  const int fd = stream == StandardStream::Input    ? STDIN_FILENO
                 : stream == StandardStream::Output ? STDOUT_FILENO
                                                    : STDERR_FILENO;
  return ::isatty(fd) == 1;
}

void UseUtf8Console() {}

void StopOnInterrupt(std::atomic<bool>& interrupted) {
  interruptFlag = &interrupted;
  // Without SA_RESTART a question waiting for its answer returns too, and counts as "no".
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace ordalo::platform
