// SPDX-License-Identifier: MIT
// The console on Windows. A console takes text as UTF-16 (WriteConsoleW, ReadConsoleW), so no
// code page can garble an umlaut; output into a file or a pipe stays UTF-8 bytes with plain line
// feeds, as on every other system, so a script reads the same text everywhere.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <streambuf>

#include "Console.h"
#include "WideText.h"
#include "WindowsCommandLine.h"

namespace ordalo::platform {

namespace {

std::atomic<int>* stopSignal = nullptr;

// How long the handler holds a closing console, logoff or shutdown: Windows ends the program as
// soon as the handler returns, and gives it about five seconds in all; the run finishes the
// file in hand and the program exits meanwhile.
constexpr DWORD kCloseGraceMilliseconds = 4500;

// Set by Ctrl-C, for a read that Ctrl-C ended before its handler ran.
HANDLE InterruptEvent() {
  static const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

// The signal each event of the console stands for.
int SignalOf(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return 2;  // SIGINT
    case CTRL_BREAK_EVENT:
      return 21;  // SIGBREAK
    case CTRL_CLOSE_EVENT:
      return 1;  // SIGHUP: the terminal went away
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      return 15;  // SIGTERM
    default:
      return 0;
  }
}

BOOL WINAPI OnConsoleControl(DWORD event) {
  const int signal = SignalOf(event);
  if (signal == 0) return FALSE;
  int none = 0;
  if (stopSignal) stopSignal->compare_exchange_strong(none, signal);
  ::SetEvent(InterruptEvent());
  // A question waiting for its answer returns now (not every console ends the read itself).
  ::CancelIoEx(::GetStdHandle(STD_INPUT_HANDLE), nullptr);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    ::Sleep(kCloseGraceMilliseconds);
  return TRUE;
}

HANDLE StandardHandle(StandardStream stream) {
  return ::GetStdHandle(stream == StandardStream::Input    ? STD_INPUT_HANDLE
                        : stream == StandardStream::Output ? STD_OUTPUT_HANDLE
                                                           : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle, DWORD& mode) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// How many bytes at the start of `text` form whole UTF-8 characters; a character cut off at the
// end waits for the rest of its bytes.
std::size_t WholeCharacters(const char* text, std::size_t size) {
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto b = static_cast<unsigned char>(text[size - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return length > back ? size - back : size;
  }
  return size;
}

// Gathers UTF-8 text and writes it to a console as UTF-16.
class ConsoleOutput : public std::streambuf {
 public:
  explicit ConsoleOutput(HANDLE console) : console_(console) { setp(buffer_, buffer_ + kSize); }

 protected:
  int_type overflow(int_type c) override {
    if (!Write()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Write() ? 0 : -1; }

 private:
  bool Write() {
    const auto pending = static_cast<std::size_t>(pptr() - pbase());
    const std::size_t whole = WholeCharacters(pbase(), pending);
    // A byte that is no UTF-8 shows as the replacement character, as a terminal shows it.
    const int units =
        ::MultiByteToWideChar(CP_UTF8, 0, pbase(), static_cast<int>(whole), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, pbase(), static_cast<int>(whole), text.data(), units);
    for (std::size_t done = 0; done < text.size();) {
      DWORD written = 0;
      if (!::WriteConsoleW(console_, text.data() + done, static_cast<DWORD>(text.size() - done),
                           &written, nullptr) ||
          written == 0)
        return false;
      done += written;
    }
    std::copy(pbase() + whole, pptr(), buffer_);
    setp(buffer_, buffer_ + kSize);
    pbump(static_cast<int>(pending - whole));
    return true;
  }

  static constexpr std::size_t kSize = 1024;
  HANDLE console_;
  char buffer_[kSize];
};

// Reads a console's typed lines as UTF-8.
class ConsoleInput : public std::streambuf {
 public:
  explicit ConsoleInput(HANDLE console) : console_(console) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    wchar_t typed[512];
    DWORD got = 0;
    if (!::ReadConsoleW(console_, typed, 512, &got, nullptr) || got == 0) {
      // Ctrl-C ends the read before its handler has run in its own thread: a moment for the
      // handler, so that the run sees the interrupt and not a plain end of the input.
      ::WaitForSingleObject(InterruptEvent(), 500);
      return traits_type::eof();
    }
    line_ = FromWide(std::wstring_view(typed, got));
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  HANDLE console_;
  std::string line_;
};

// Whether standard output and standard error take escape sequences: known once
// UseUtf8Console asked their consoles for it.
bool outputTakesEscapes = false;
bool errorTakesEscapes = false;

// The buffers live as long as the program: std::cout and std::cerr flush into them at exit,
// after every object of this file would be gone. True when the console takes escape
// sequences: a console before Windows 10 refuses the mode, and would show them as they are.
bool UseConsoleOutput(std::ostream& stream, HANDLE console, DWORD mode) {
  stream.rdbuf(new ConsoleOutput(console));
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
         ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
  return SplitWindowsCommandLine(FromWide(::GetCommandLineW()));
}

bool IsTerminal(StandardStream stream) {
  DWORD mode = 0;
  return IsConsole(StandardHandle(stream), mode);
}

bool TakesEscapes(StandardStream stream) {
  switch (stream) {
    case StandardStream::Output:
      return outputTakesEscapes;
    case StandardStream::Error:
      return errorTakesEscapes;
    case StandardStream::Input:
      break;
  }
  return false;
}

void UseUtf8Console() {
  DWORD mode = 0;
  if (const HANDLE out = StandardHandle(StandardStream::Output); IsConsole(out, mode))
    outputTakesEscapes = UseConsoleOutput(std::cout, out, mode);
  else
    ::_setmode(_fileno(stdout), _O_BINARY);  // "\n" stays "\n", bytes stay bytes
  if (const HANDLE err = StandardHandle(StandardStream::Error); IsConsole(err, mode))
    errorTakesEscapes = UseConsoleOutput(std::cerr, err, mode);
  else
    ::_setmode(_fileno(stderr), _O_BINARY);
  if (const HANDLE in = StandardHandle(StandardStream::Input); IsConsole(in, mode))
    std::cin.rdbuf(new ConsoleInput(in));
}

void StopOnSignals(std::atomic<int>& signal) {
  stopSignal = &signal;
  InterruptEvent();
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

// The handler cancels a console read itself.
InterruptibleRead::InterruptibleRead() = default;
InterruptibleRead::~InterruptibleRead() = default;

// The C runtime tells a write to a pipe without a reader as an invalid argument; Windows' own
// error says what happened ("the pipe is being closed", under wine "no process is on the other
// end").
bool IsReaderGone(int error) {
  const DWORD last = ::GetLastError();
  return error == EPIPE || last == ERROR_NO_DATA || last == ERROR_BROKEN_PIPE ||
         last == ERROR_PIPE_NOT_CONNECTED;
}

}  // namespace ordalo::platform
