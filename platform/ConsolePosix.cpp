// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

#include "Console.h"

namespace ordalo::platform {

namespace {

std::atomic<int>* stopSignal = nullptr;
// The stop signals the program catches: those not ignored when it started, so that a run under
// nohup still outlives its terminal.
std::vector<int> caught;

extern "C" void OnStopSignal(int signal) {
  int none = 0;
  if (stopSignal) stopSignal->compare_exchange_strong(none, signal);
}

// With SA_RESTART a call the signal interrupts goes on where it was: a write to a pipe that is
// full finishes its line. Without it a read waiting for input returns.
void CatchStopSignals(bool restart) {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  action.sa_flags = restart ? SA_RESTART : 0;
  sigemptyset(&action.sa_mask);
  for (const int signal : caught) sigaction(signal, &action, nullptr);
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

bool TakesEscapes(StandardStream stream) {
  return IsTerminal(stream);
}

bool IsTerminal(StandardStream stream) {
  const int fd = stream == StandardStream::Input    ? STDIN_FILENO
                 : stream == StandardStream::Output ? STDOUT_FILENO
                                                    : STDERR_FILENO;
  return ::isatty(fd) == 1;
}

void UseUtf8Console() {}

void StopOnSignals(std::atomic<int>& signal) {
  stopSignal = &signal;
  for (const int stop : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    sigaction(stop, nullptr, &before);
    if (before.sa_handler != SIG_IGN) caught.push_back(stop);
  }
  CatchStopSignals(true);
  std::signal(SIGPIPE, SIG_IGN);
}

InterruptibleRead::InterruptibleRead() {
  if (stopSignal) CatchStopSignals(false);
}

InterruptibleRead::~InterruptibleRead() {
  if (stopSignal) CatchStopSignals(true);
}

bool IsReaderGone(int error) {
  return error == EPIPE;
}

}  // namespace ordalo::platform
