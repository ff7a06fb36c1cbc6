// SPDX-License-Identifier: MIT
#include "Terminal.h"

#include <algorithm>
#include <cerrno>
#include <istream>
#include <ostream>
#include <system_error>

#include "CommandLine.h"
#include "Console.h"
#include "Language.h"
#include "PlainText.h"

namespace ordalo {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 40;
constexpr char kHex[] = "0123456789abcdef";

enum class Answer { Yes, No, Unclear };

// j, ja, y and yes say yes in either language, n, nein, no and an empty line say no; letter
// case and blanks around the answer do not matter.
Answer ReadAnswer(std::string_view typed) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!typed.empty() && blank(typed.front())) typed.remove_prefix(1);
  while (!typed.empty() && blank(typed.back())) typed.remove_suffix(1);
  const std::string answer = platform::AsciiInCase(typed, false);
  if (answer == "j" || answer == "ja" || answer == "y" || answer == "yes") return Answer::Yes;
  if (answer.empty() || answer == "n" || answer == "nein" || answer == "no") return Answer::No;
  return Answer::Unclear;
}

std::string WriteErrorText(int reason) {
  if (reason == 0) return Tr("Schreibfehler");
  return Fill(Tr("Schreibfehler: %s"),
              {platform::ReasonText(std::make_error_code(static_cast<std::errc>(reason)))});
}

}  // namespace

std::string TerminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t control = platform::ControlCharacterLength(text.substr(i));
    if (control == 0) {
      out += text[i++];
      continue;
    }
    for (const std::size_t end = i + control; i < end; ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

std::string RunTextForTerminal(std::string_view text) {
  std::string out;
  for (std::size_t start = 0;;) {
    const auto end = text.find("\r\n", start);
    out += TerminalText(text.substr(start, end - start));
    if (end == std::string_view::npos) return out;
    out += '\n';
    start = end + 2;
  }
}

Terminal::Terminal(const CliStreams& io, const std::atomic<int>* stopSignal, bool showsProgress)
    : io_(io), stopSignal_(stopSignal), showsProgress_(showsProgress && io.errIsTerminal) {}

bool Terminal::Ask(const std::string& text) {
  io_.err << RunTextForTerminal(text) << ' ' << Tr("[j/n]") << ' ' << std::flush;
  // Anything else is asked again: a typing error must neither start nor cancel a run.
  for (;;) {
    std::string typed;
    bool answered = false;
    {
      // A signal ends the wait for the answer: the question counts as not answered.
      const platform::InterruptibleRead wait;
      answered = !StopRequested() && static_cast<bool>(std::getline(io_.in, typed));
    }
    if (!answered) {
      io_.err << '\n' << std::flush;
      return false;
    }
    switch (ReadAnswer(typed)) {
      case Answer::Yes:
        return true;
      case Answer::No:
        return false;
      case Answer::Unclear:
        io_.err << Tr("Bitte mit j oder n antworten") << ' ' << Tr("[j/n]") << ' ' << std::flush;
        break;
    }
  }
}

void Terminal::WriteLine(const std::string& line) {
  if (readerGone_) return;
  ClearProgress();
  errno = 0;
  if (io_.out << line << '\n' << std::flush) return;
  // Nobody reads any more: the command ends after the file in hand. Any other failure (a full
  // disk) is told at the end, and the command goes on.
  const int reason = errno;
  if (!platform::IsReaderGone(reason)) return;
  readerGone_ = true;
  if (tellsReaderGone_) ErrorLine(WriteErrorText(EPIPE));
}

void Terminal::ErrorLine(const std::string& line) {
  ErrorText("ordalo-cli: " + line);
}

void Terminal::ErrorText(const std::string& text) {
  ClearProgress();
  io_.err << text << '\n' << std::flush;
}

void Terminal::SetProgressPosition(int position) {
  position_ = std::clamp(position, 0, std::max(max_, 0));
  if (!visible_ || !showsProgress_) return;
  const auto now = std::chrono::steady_clock::now();
  // Redrawn a few times a second at most, however many files there are; the last file too.
  if (now - lastDraw_ >= kRedrawInterval || position_ == max_) {
    lastDraw_ = now;
    DrawProgress();
  }
}

void Terminal::SetProgressVisible(bool visible) {
  visible_ = visible;
  if (!visible) ClearProgress();
}

void Terminal::DrawProgress() {
  const int filled =
      max_ > 0 ? static_cast<int>(static_cast<long long>(position_) * kBarWidth / max_) : 0;
  const std::string bar = '[' + std::string(static_cast<std::size_t>(filled), '#') +
                          std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') + "] " +
                          std::to_string(position_) + '/' + std::to_string(max_);
  io_.err << '\r' << bar << std::flush;
  drawn_ = std::max(drawn_, bar.size());
}

void Terminal::ClearProgress() {
  if (drawn_ == 0) return;
  if (io_.errTakesEscapes)
    io_.err << "\r\033[K";
  else
    io_.err << '\r' << std::string(drawn_, ' ') << '\r';
  io_.err << std::flush;
  drawn_ = 0;
}

int Terminal::FinalStatus(int status) {
  if (Signal() != 0) status = kSignalStatus + Signal();
  if (readerGone_) return Signal() == 0 ? kReaderGoneStatus : status;
  return OutputWritten(io_) ? status : kFailedStatus;
}

bool OutputWritten(const CliStreams& io) {
  // A summary or a line that could not be written is a failure, as for every tool whose output
  // a script reads.
  const int reason = errno;
  if (io.out.flush()) return true;
  io.err << "ordalo-cli: " << WriteErrorText(reason) << '\n';
  return false;
}

}  // namespace ordalo
