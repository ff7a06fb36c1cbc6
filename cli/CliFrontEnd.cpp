// SPDX-License-Identifier: MIT
#include "CliFrontEnd.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <istream>
#include <ostream>

#include "FileOps.h"
#include "FileSystem.h"
#include "JsonLines.h"
#include "MP3Tag.h"
#include "PathRules.h"

namespace ordalo {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 40;

bool IsYes(std::string answer) {
  while (!answer.empty() && (answer.back() == ' ' || answer.back() == '\r')) answer.pop_back();
  std::transform(answer.begin(), answer.end(), answer.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return answer == "j" || answer == "ja";
}

const char* Reason(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::Moved:
      return "";
    case FileOutcome::NoFolderName:
      return "kein Ordnername";
    case FileOutcome::FolderBlocked:
      return "Ordner kann nicht angelegt werden";
    case FileOutcome::TargetExists:
      return "im Ordner liegt schon eine Datei dieses Namens";
    case FileOutcome::MoveFailed:
      return "Verschieben nicht möglich";
    case FileOutcome::RelativeLink:
      return "relativer Verweis, der im Ordner ins Leere zeigen würde";
    case FileOutcome::InUse:
      return "wird von einem anderen Programm benutzt";
  }
  return "";
}

// A file the run meant to move and could not; a file without a name and a relative link stay
// by rule.
bool CouldNotMove(FileOutcome outcome) {
  return outcome == FileOutcome::TargetExists || outcome == FileOutcome::FolderBlocked ||
         outcome == FileOutcome::MoveFailed || outcome == FileOutcome::InUse;
}

// One file's line: where it went, or why it stays, with the system's reason where it gave one.
std::string FileLine(const FileReport& report) {
  std::string line = '"' + TerminalText(ExtractFileName(report.path)) + '"';
  const std::string folder =
      report.folder.empty() ? "" : '"' + TerminalText(report.folder) + kPathSeparator + '"';
  if (report.outcome == FileOutcome::Moved) return line + " -> " + folder;
  line += " bleibt: ";
  line += Reason(report.outcome);
  if (report.reason) line += ": " + TerminalText(report.reason.message());
  if (!folder.empty()) line += " (" + folder + ")";
  return line;
}

// The run's texts break lines with CR LF; the terminal gets a line feed there, and every other
// control character, as one in the directory's name, is escaped.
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

}  // namespace

std::string TerminalText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  auto escape = [&](char c) {
    const auto b = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // U+0080 to U+009F are two bytes in UTF-8: 0xC2, then 0x80 to 0x9F.
    const bool c1 = b == 0xC2 && i + 1 < text.size() &&
                    (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
    if (c1) {
      escape(text[i]);
      escape(text[++i]);
    } else if (b < 0x20 || b == 0x7F) {
      escape(text[i]);
    } else {
      out += text[i];
    }
  }
  return out;
}

CliFrontEnd::CliFrontEnd(const CliOptions& options, const CliStreams& io,
                         const std::atomic<bool>* interrupted)
    : options_(options), io_(io), interrupted_(interrupted) {}

bool CliFrontEnd::Ask(const std::string& text) {
  if (options_.assumeYes || options_.dryRun) return true;
  io_.err << RunTextForTerminal(text) << " [j/n] " << std::flush;
  std::string answer;
  if (!std::getline(io_.in, answer)) {
    io_.err << '\n';
    return false;
  }
  return IsYes(answer);
}

void CliFrontEnd::ShowMessage(const std::string& text) {
  ClearProgress();
  if (options_.quiet || options_.json) return;  // the summary object is written by RunCli
  io_.out << RunTextForTerminal(text) << '\n' << std::flush;
}

void CliFrontEnd::SetProgressPosition(int position) {
  position_ = std::clamp(position, 0, std::max(max_, 0));
  if (!visible_ || !io_.errIsTerminal || options_.quiet) return;
  const auto now = std::chrono::steady_clock::now();
  // Redrawn a few times a second at most, however many files there are; the last file too.
  if (now - lastDraw_ >= kRedrawInterval || position_ == max_) {
    lastDraw_ = now;
    DrawProgress();
  }
}

void CliFrontEnd::SetProgressVisible(bool visible) {
  visible_ = visible;
  if (!visible) ClearProgress();
}

void CliFrontEnd::DrawProgress() {
  const int filled =
      max_ > 0 ? static_cast<int>(static_cast<long long>(position_) * kBarWidth / max_) : 0;
  io_.err << '\r' << '[' << std::string(static_cast<std::size_t>(filled), '#')
          << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << "] " << position_
          << '/' << max_ << std::flush;
  drawn_ = true;
}

void CliFrontEnd::ClearProgress() {
  if (!drawn_) return;
  io_.err << "\r\033[K" << std::flush;
  drawn_ = false;
}

void CliFrontEnd::FileDone(const FileReport& report) {
  // A dry run only predicts: nothing in it failed.
  const bool failed = !options_.dryRun && CouldNotMove(report.outcome);
  if (failed) ++notMoved_;
  const bool everyFile = options_.dryRun || options_.verbose || options_.json;
  if (!failed && (options_.quiet || !everyFile)) return;
  ClearProgress();
  if (options_.json) io_.out << FileJson(report) << '\n';
  if (failed)
    io_.err << "ordalo-cli: " << FileLine(report) << '\n';
  else if (!options_.json)
    io_.out << FileLine(report) << '\n';
}

int CliFrontEnd::EndWithError(const std::string& message, const std::error_code& reason, int status,
                              bool reasonInBrackets) {
  ClearProgress();
  io_.err << "ordalo-cli: " << TerminalText(message);
  if (reasonInBrackets && reason) io_.err << " (" << TerminalText(reason.message()) << ')';
  io_.err << '\n';
  if (options_.json) io_.out << ErrorJson(message, reason, status) << '\n';
  return status;
}

int RunCli(const CliOptions& options, const CliStreams& io, const std::atomic<bool>* interrupted) {
  SystemFileOps systemOps;
  DryRunFileOps dryRunOps;
  TMP3Tag tag;
  return RunCli(options, io, options.dryRun ? static_cast<FileOps&>(dryRunOps) : systemOps, tag,
                interrupted);
}

int RunCli(const CliOptions& options, const CliStreams& io, FileOps& ops, TMP3Tag& tag,
           const std::atomic<bool>* interrupted) {
  CliFrontEnd frontEnd(options, io, interrupted);
  {
    // Said before the questions: a directory that is not there, or cannot be listed.
    const std::string directory = UnquotedPath(options.directory);
    platform::Directory probe;
    const auto error = platform::OpenDirectory(directory, probe);
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
      return frontEnd.EndWithError("Verzeichnis \"" + directory + "\" nicht gefunden", error, 2);
    if (error) return frontEnd.EndWithError(ListErrorText(directory, error), error, 2);
  }
  if (!options.assumeYes && !options.dryRun && !io.inIsTerminal) {
    return frontEnd.EndWithError(
        "keine Rückfrage möglich, die Standardeingabe ist kein Terminal; mit --yes werden "
        "beide Fragen mit \"Ja\" beantwortet",
        {}, 2);
  }
  tag.SetReadsId3v2(!options.id3v1Only);
  const RunResult result = RunSort(frontEnd, ops, tag, options.jobs);
  int status = 0;
  switch (result.end) {
    case RunEnd::Stopped:
      status = frontEnd.EndWithError("abgebrochen", {}, 130);
      break;
    case RunEnd::ReadError:
      // The error display's text, and the system's reason, which it does not show.
      status = frontEnd.EndWithError(result.error, result.reason, 1, true);
      break;
    case RunEnd::ListError:
      status = frontEnd.EndWithError(result.error, result.reason, 2);
      break;
    case RunEnd::Finished:
      if (options.json && !options.quiet)
        io.out << SummaryJson(result.fileCount, result.notSortedCount) << '\n';
      if (frontEnd.NotMovedCount() > 0) status = 3;
      break;
    case RunEnd::NoDirectory:
    case RunEnd::Declined:
      break;
  }
  return OutputWritten(io) ? status : 1;
}

int TellWrongUse(const CliParse& parse, std::ostream& out, std::ostream& err) {
  constexpr int kWrongUse = 2;
  err << "ordalo-cli: " << TerminalText(parse.error) << "\n\n" << kUsage;
  if (parse.json) out << ErrorJson(parse.error, {}, kWrongUse) << '\n';
  return kWrongUse;
}

bool OutputWritten(const CliStreams& io) {
  // A summary or a line that could not be written is a failure, as for every tool whose output
  // a script reads.
  const int reason = errno;
  if (io.out.flush()) return true;
  io.err << "ordalo-cli: Schreibfehler";
  if (reason != 0) io.err << ": " << std::generic_category().message(reason);
  io.err << '\n';
  return false;
}

}  // namespace ordalo
