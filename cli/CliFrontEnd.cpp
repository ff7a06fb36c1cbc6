// SPDX-License-Identifier: MIT
#include "CliFrontEnd.h"

#include <algorithm>
#include <cerrno>
#include <istream>
#include <ostream>

#include "CommandLine.h"
#include "Console.h"
#include "FileOps.h"
#include "FileSystem.h"
#include "Journal.h"
#include "JsonLines.h"
#include "Language.h"
#include "MP3Tag.h"
#include "OrdaloConfig.h"
#include "PathRules.h"
#include "PlainText.h"
#include "UndoCli.h"

namespace ordalo {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 40;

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

// A file the run meant to move and could not; a file without a name and a relative link stay
// by rule.
bool CouldNotMove(FileOutcome outcome) {
  return outcome == FileOutcome::TargetExists || outcome == FileOutcome::FolderBlocked ||
         outcome == FileOutcome::MoveFailed || outcome == FileOutcome::InUse ||
         outcome == FileOutcome::ReadError;
}

// One file's line: where it went, or why it stays, with the system's reason where it gave one.
std::string FileLine(const FileReport& report) {
  const std::string file = '"' + TerminalText(ExtractFileName(report.path)) + '"';
  const std::string folder =
      report.folder.empty() ? "" : '"' + TerminalText(report.folder) + kPathSeparator + '"';
  if (report.outcome == FileOutcome::Moved) return file + " -> " + folder;
  std::string why = StayedText(report.outcome);
  if (report.reason) why += ": " + TerminalText(platform::ReasonText(report.reason));
  std::string line = Fill(Tr("%s bleibt: %s"), {file, why});
  if (!folder.empty()) line += " (" + folder + ")";
  return line;
}

// The closing texts only a terminal shows, beside the run's own summary. Their line break is a
// line feed already.
std::string DryRunSummaryText(int fileCount, int sorted) {
  return Fill(Tr("Probelauf abgeschlossen. %d Dateien von insgesamt %d würden sortiert, \n"
                 "%d Dateien könnten nicht sortiert werden."),
              {sorted, fileCount, fileCount - sorted});
}

std::string InterruptedSummaryText(const RunResult& result) {
  const int untouched = result.fileCount - result.sortedCount - result.notSortedCount;
  return Fill(Tr("Sortiervorgang unterbrochen. %d Dateien von insgesamt %d sortiert, \n"
                 "%d Dateien konnten nicht sortiert werden, %d blieben unberührt."),
              {result.sortedCount, result.fileCount, result.notSortedCount, untouched});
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

CliFrontEnd::CliFrontEnd(const CliOptions& options, const CliStreams& io,
                         const std::atomic<int>* stopSignal)
    : options_(options), io_(io), stopSignal_(stopSignal) {}

bool CliFrontEnd::Ask(const std::string& text) {
  if (options_.assumeYes || options_.dryRun) return true;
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

void CliFrontEnd::ShowMessage(const std::string&) {
  // The summary, in the form the run's end asks for, is written by TellEnd.
  ClearProgress();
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

void CliFrontEnd::WriteLine(const std::string& line) {
  if (readerGone_) return;
  errno = 0;
  if (io_.out << line << '\n' << std::flush) return;
  // Nobody reads any more: the run ends after the file in hand. Any other failure (a full disk)
  // is told at the end, and the run goes on.
  const int reason = errno;
  if (!platform::IsReaderGone(reason)) return;
  readerGone_ = true;
  ClearProgress();
  io_.err << "ordalo-cli: "
          << Fill(Tr("Schreibfehler: %s"),
                  {platform::ReasonText(std::make_error_code(std::errc::broken_pipe))})
          << '\n'
          << std::flush;
}

void CliFrontEnd::FileDone(const FileReport& report) {
  // A dry run only predicts: nothing in it failed.
  const bool failed = !options_.dryRun && CouldNotMove(report.outcome);
  if (Tells(failed))
    TellFile(failed, FileLine(report), options_.json ? FileJson(report, options_.dryRun) : "");
}

void CliFrontEnd::FileDone(const UndoReport& report) {
  const bool failed = !options_.dryRun && Stayed(report.outcome);
  if (Tells(failed))
    TellFile(failed, UndoFileLine(report),
             options_.json ? UndoFileJson(report, options_.dryRun) : "");
}

bool CliFrontEnd::Tells(bool failed) {
  if (failed) ++notMoved_;
  const bool everyFile = options_.dryRun || options_.verbose || options_.json;
  return failed || (!options_.quiet && everyFile);
}

void CliFrontEnd::TellFile(bool failed, const std::string& line, const std::string& json) {
  ClearProgress();
  if (options_.json) WriteLine(json);
  if (failed)
    io_.err << "ordalo-cli: " << line << '\n';
  else if (!options_.json)
    WriteLine(line);
}

bool CliFrontEnd::ConfirmUndo(const JournalHeader& run, std::size_t files) {
  return Ask(UndoQuestionText(run, files, options_.directory));
}

void CliFrontEnd::JournalDamaged(const std::string& where, std::size_t offset) {
  ClearProgress();
  io_.err << "ordalo-cli: " << TerminalText(DamagedJournalText(where, offset)) << '\n';
}

int CliFrontEnd::EndWithError(const std::string& message, const std::error_code& reason, int status,
                              bool reasonInBrackets) {
  ClearProgress();
  io_.err << "ordalo-cli: " << TerminalText(message);
  if (reasonInBrackets && reason)
    io_.err << " (" << TerminalText(platform::ReasonText(reason)) << ')';
  io_.err << '\n';
  if (options_.json) WriteLine(ErrorJson(message, reason, status));
  return status;
}

void CliFrontEnd::TellEnd(const RunResult& result) {
  ClearProgress();
  const bool stopped = result.end == RunEnd::Stopped;
  if (result.end == RunEnd::Declined || (stopped && !result.listed)) {
    // No, or a signal at a question: the run never began.
    if (options_.quiet) return;
    if (options_.json)
      WriteLine(DeclinedJson());
    else
      Say(Tr("Sortiervorgang nicht gestartet, nichts wurde verändert."), false);
    return;
  }
  if (result.end != RunEnd::Finished && !stopped) return;
  const int sorted = stopped ? result.sortedCount : result.fileCount - result.notSortedCount;
  if (options_.json && (stopped || !options_.quiet))
    WriteLine(
        SummaryJson({result.fileCount, sorted, result.notSortedCount, options_.dryRun, stopped}));
  if (stopped) {
    // A run cut short says what it did also where standard output carries JSON or only the
    // errors: on standard error.
    Say(options_.dryRun ? std::string(Tr("Probelauf unterbrochen, nichts wurde verändert."))
                        : InterruptedSummaryText(result),
        options_.quiet || options_.json);
  } else if (!options_.quiet && !options_.json) {
    Say(options_.dryRun ? DryRunSummaryText(result.fileCount, sorted)
                        : RunTextForTerminal(SummaryText(result.fileCount, result.notSortedCount)),
        false);
  }
}

void CliFrontEnd::Say(const std::string& text, bool onStandardError) {
  if (onStandardError || readerGone_)
    io_.err << text << '\n' << std::flush;
  else
    WriteLine(text);
}

int RunCli(const CliOptions& options, const CliStreams& io, const std::atomic<int>* stopSignal) {
  if (options.action == CliAction::Undo) return RunUndo(options, io, stopSignal);
  if (options.action == CliAction::ListRuns) return ListJournaledRuns(options, io);
  SystemFileOps systemOps;
  DryRunFileOps dryRunOps;
  TMP3Tag tag;
  return RunCli(options, io, options.dryRun ? static_cast<FileOps&>(dryRunOps) : systemOps, tag,
                stopSignal);
}

int RunCli(const CliOptions& options, const CliStreams& io, FileOps& ops, TMP3Tag& tag,
           const std::atomic<int>* stopSignal, RunJournal* journal) {
  CliFrontEnd frontEnd(options, io, stopSignal);
  if (const int status = CheckDirectory(frontEnd, options.directory)) return status;
  // A real run keeps a journal; where none can be made, it does not start, as said before the
  // questions where the state directory cannot be made.
  RunJournal ownJournal(ORDALO_VERSION);
  if (options.dryRun || !options.journal) {
    journal = nullptr;
  } else if (!journal) {
    journal = &ownJournal;
  }
  if (journal) {
    JournalStore store;
    if (const auto error = store.Open(true))
      return frontEnd.EndWithError(JournalStartErrorText(store.Path(), error), error, 2);
  }
  if (const int status = CheckCanAsk(frontEnd, options, io)) return status;
  tag.SetReadsId3v2(!options.id3v1Only);
  const RunResult result = RunSort(frontEnd, ops, tag, options.jobs, journal);
  int status = 0;
  switch (result.end) {
    case RunEnd::ListError:
    case RunEnd::JournalUnwritable:
      status = frontEnd.EndWithError(result.error, result.reason, 2);
      break;
    case RunEnd::JournalFailed:
      status = frontEnd.EndWithError(result.error, result.reason, 1);
      break;
    case RunEnd::Stopped:
    case RunEnd::Finished:
    case RunEnd::Declined:
    case RunEnd::NoDirectory:
      frontEnd.TellEnd(result);
      if (result.end == RunEnd::Finished && frontEnd.NotMovedCount() > 0) status = 3;
      break;
  }
  return FinalStatus(frontEnd, io, status);
}

int FinalStatus(CliFrontEnd& frontEnd, const CliStreams& io, int status) {
  if (frontEnd.Signal() != 0) status = kSignalStatus + frontEnd.Signal();
  if (frontEnd.ReaderGone()) {
    if (frontEnd.Signal() == 0) status = kReaderGoneStatus;
    return status;
  }
  return OutputWritten(io) ? status : 1;
}

int CheckDirectory(CliFrontEnd& frontEnd, const std::string& typed) {
  // A path in double quotes is meant without them.
  const std::string directory = UnquotedPath(typed);
  platform::Directory probe;
  const auto error = platform::OpenDirectory(directory, probe);
  if (error == std::errc::no_such_file_or_directory)
    return frontEnd.EndWithError(Fill(Tr("Verzeichnis \"%s\" nicht gefunden"), {directory}), error,
                                 2);
  if (error == std::errc::not_a_directory)
    return frontEnd.EndWithError(Fill(Tr("\"%s\" ist kein Verzeichnis"), {directory}), error, 2);
  if (error) return frontEnd.EndWithError(ListErrorText(directory, error), error, 2);
  return 0;
}

int CheckCanAsk(CliFrontEnd& frontEnd, const CliOptions& options, const CliStreams& io) {
  if (options.assumeYes || options.dryRun || io.inIsTerminal) return 0;
  return frontEnd.EndWithError(
      Tr("keine Rückfrage möglich, die Standardeingabe ist kein Terminal; mit --yes werden "
         "beide Fragen mit \"Ja\" beantwortet"),
      {}, 2);
}

int TellWrongUse(const CliParse& parse, std::ostream& out, std::ostream& err) {
  constexpr int kWrongUse = 2;
  err << WrongUseLine("ordalo-cli", TerminalText(parse.error)) << '\n';
  if (parse.json) out << ErrorJson(parse.error, {}, kWrongUse) << '\n';
  return kWrongUse;
}

bool OutputWritten(const CliStreams& io) {
  // A summary or a line that could not be written is a failure, as for every tool whose output
  // a script reads.
  const int reason = errno;
  if (io.out.flush()) return true;
  if (reason != 0)
    io.err << "ordalo-cli: "
           << Fill(Tr("Schreibfehler: %s"),
                   {platform::ReasonText(std::make_error_code(static_cast<std::errc>(reason)))})
           << '\n';
  else
    io.err << "ordalo-cli: " << Tr("Schreibfehler") << '\n';
  return false;
}

}  // namespace ordalo
