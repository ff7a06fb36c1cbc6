// SPDX-License-Identifier: MIT
// ordalo-cli's commands beside the sort (CliTest.cpp): the Output that tells everything, the
// terminal's progress line and a reader that goes away, the undo and the list of runs.
#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <streambuf>

#include "ChildProcess.h"
#include "CliOptions.h"
#include "Commands.h"
#include "JsonLines.h"
#include "Output.h"
#include "PathRules.h"
#include "TestFiles.h"

using namespace ordalo;
using namespace testing_files;

namespace {

struct Said {
  std::string out;
  std::string err;
};

Said TellOne(Told what, const CliOptions& options, bool readerGone = false) {
  std::istringstream in;
  std::ostringstream out, err;
  if (readerGone) out.setstate(std::ios::badbit);
  Terminal terminal({in, out, err}, nullptr, false);
  const auto output = MakeOutput(options, terminal);
  output->Tell(
      what, [] { return std::string("text"); }, [] { return std::string("{}"); });
  return {out.str(), err.str()};
}

}  // namespace

// Where each thing a command tells goes, in each form: the one table of the rules the
// commands share.
TEST(Output, TellsEachThingInTheFormAndOnTheStreamTheOptionsAskFor) {
  enum Form { Plain, Verbose, DryRun, Quiet, Json, JsonQuiet };
  struct Case {
    Told what;
    Form form;
    std::string out;
    std::string err;
  };
  const std::vector<Case> cases = {
      {Told::File, Plain, "", ""},
      {Told::File, Verbose, "text\n", ""},
      {Told::File, DryRun, "text\n", ""},
      {Told::File, Quiet, "", ""},
      {Told::File, Json, "{}\n", ""},
      {Told::File, JsonQuiet, "", ""},
      {Told::FileNotMoved, Plain, "", "ordalo-cli: text\n"},
      {Told::FileNotMoved, Quiet, "", "ordalo-cli: text\n"},
      {Told::FileNotMoved, JsonQuiet, "{}\n", "ordalo-cli: text\n"},
      {Told::NotBegun, Plain, "text\n", ""},
      {Told::NotBegun, Quiet, "", ""},
      {Told::NotBegun, Json, "{}\n", ""},
      {Told::NotBegun, JsonQuiet, "", ""},
      {Told::Summary, Plain, "text\n", ""},
      {Told::Summary, Quiet, "", ""},
      {Told::Summary, Json, "{}\n", ""},
      {Told::Summary, JsonQuiet, "", ""},
      {Told::Interrupted, Plain, "text\n", ""},
      {Told::Interrupted, Quiet, "", "text\n"},
      {Told::Interrupted, Json, "{}\n", "text\n"},
      {Told::Interrupted, JsonQuiet, "{}\n", "text\n"},
      {Told::Row, Plain, "text\n", ""},
      {Told::Row, Json, "{}\n", ""},
      {Told::Heading, Plain, "text\n", ""},
      {Told::Heading, Json, "", ""},
      {Told::Warning, Plain, "", "ordalo-cli: text\n"},
      {Told::Warning, Json, "", "ordalo-cli: text\n"},
      {Told::Error, Quiet, "", "ordalo-cli: text\n"},
      {Told::Error, JsonQuiet, "{}\n", "ordalo-cli: text\n"},
      {Told::WrongUse, Plain, "", "text\n"},
      {Told::WrongUse, Json, "{}\n", "text\n"},
  };
  for (const Case& c : cases) {
    CliOptions options;
    options.verbose = c.form == Verbose;
    options.dryRun = c.form == DryRun;
    options.quiet = c.form == Quiet || c.form == JsonQuiet;
    options.json = c.form == Json || c.form == JsonQuiet;
    const Said said = TellOne(c.what, options);
    EXPECT_EQ(said.out, c.out) << "told " << static_cast<int>(c.what) << " form " << c.form;
    EXPECT_EQ(said.err, c.err) << "told " << static_cast<int>(c.what) << " form " << c.form;
  }
}

namespace {

// An output whose reader went away: every write fails as a pipe without a reader does.
class GoneReader : public std::streambuf {
 protected:
  int_type overflow(int_type) override {
    errno = EPIPE;
    return traits_type::eof();
  }
  int sync() override {
    errno = EPIPE;
    return -1;
  }
};

}  // namespace

// A console that takes no escape sequences gets the progress line overwritten with blanks, not
// "\033[K" shown as it is.
TEST(Terminal, ClearsTheProgressLineWithTheEscapeOnlyWhereTheTerminalTakesIt) {
  for (const bool escapes : {true, false}) {
    std::istringstream in;
    std::ostringstream out, err;
    Terminal terminal({in, out, err, false, true, escapes}, nullptr, true);
    terminal.SetProgressMax(4);
    terminal.SetProgressVisible(true);
    terminal.SetProgressPosition(4);
    const std::string bar = "\r[" + std::string(40, '#') + "] 4/4";
    ASSERT_EQ(err.str(), bar) << "escapes " << escapes;
    terminal.WriteLine("done");
    EXPECT_EQ(err.str(),
              bar + (escapes ? "\r\033[K" : "\r" + std::string(bar.size() - 1, ' ') + "\r"))
        << "escapes " << escapes;
    EXPECT_EQ(out.str(), "done\n");
  }
}

// A reader that goes away ends a command with 141; a run that moves files says why (a run this
// small may have finished meanwhile), a listing ends without a word, as one piped into head
// does.
TEST(Terminal, AReaderThatWentAwayEndsTheCommandAndOnlyAChangeSaysSo) {
  TempDir state;
  const ScopedStateBase base(state.path());
  TempDir dir;
  WriteMp3(dir / "Abba - Waterloo.mp3", 300);
  WriteMp3(dir / "Queen - One.mp3", 301);
  const Snapshot before = TakeSnapshot(dir.path());
  for (const CliAction action : {CliAction::Sort, CliAction::ListRuns}) {
    CliOptions options;
    options.action = action;
    options.directory = dir.str();
    options.assumeYes = action == CliAction::Sort;
    options.verbose = action == CliAction::Sort;
    GoneReader gone;
    std::ostream out(&gone);
    std::istringstream in;
    std::ostringstream err;
    const int status = RunCli(options, {in, out, err});
    EXPECT_EQ(status, kReaderGoneStatus) << static_cast<int>(action);
    if (action == CliAction::Sort) {
      EXPECT_NE(err.str().find("ordalo-cli: Schreibfehler: "), std::string::npos) << err.str();
    } else {
      EXPECT_EQ(err.str(), "");
    }
  }
  ExpectNothingLost(before, TakeSnapshot(dir.path()));
}

namespace {

struct Ran {
  int status;
  std::string out;
  std::string err;
};

Ran RunCommand(CliOptions options, const std::string& directory) {
  options.directory = directory;
  std::istringstream in;
  std::ostringstream out, err;
  const ScopedHangLimit limit(kHangSeconds);
  const int status = RunCli(options, {in, out, err});
  return {status, out.str(), err.str()};
}

CliOptions Command(CliAction action, bool json = false) {
  CliOptions options;
  options.action = action;
  options.assumeYes = true;
  options.json = json;
  return options;
}

std::string Sep() {
  return std::string(1, kPathSeparator);
}

}  // namespace

// A sort, its place in the list of runs, and its undo, in both forms: what each tells and its
// status.
TEST(UndoAndRuns, TellTheRunAndItsUndoInTextAndJson) {
  for (const bool json : {false, true}) {
    TempDir state;
    const ScopedStateBase base(state.path());
    TempDir dir;
    WriteMp3(dir / "Abba - Waterloo.mp3", 300);
    WriteMp3(dir / "Solo.mp3", 301);
    const Snapshot before = TakeSnapshot(dir.path());
    const std::string form = json ? "--json" : "text";

    const Ran empty = RunCommand(Command(CliAction::ListRuns, json), "");
    EXPECT_EQ(empty.status, 0) << form;
    EXPECT_EQ(empty.out, json ? "" : "Keine protokollierten Sortiervorgänge.\n") << form;

    ASSERT_EQ(RunCommand(Command(CliAction::Sort), dir.str()).status, 0);
    const Ran listed = RunCommand(Command(CliAction::ListRuns, json), dir.str());
    EXPECT_EQ(listed.status, 0) << form;
    if (json) {
      EXPECT_NE(listed.out.find(R"("mode": "filename", )"), std::string::npos) << listed.out;
      EXPECT_NE(listed.out.find(R"("ended": "finished", "moved": 1, "noted": 1, )"
                                R"("takenBack": "no", "damagedAt": null}})"),
                std::string::npos)
          << listed.out;
    } else {
      EXPECT_TRUE(
          listed.out.starts_with("Zeit                 Modus        Lauf          "
                                 "Dateien  Zurückgenommen  Verzeichnis\n"))
          << listed.out;
      EXPECT_NE(listed.out.find("  filename     fertig              1  nein            " +
                                dir.str() + "\n"),
                std::string::npos)
          << listed.out;
    }

    CliOptions dryUndo = Command(CliAction::Undo, json);
    dryUndo.dryRun = true;
    const Ran predicted = RunCommand(dryUndo, dir.str());
    EXPECT_EQ(predicted.status, 0) << form;
    EXPECT_EQ(predicted.out,
              json ? R"({"file": "Abba - Waterloo.mp3", "folder": "Abba", "outcome": )"
                     R"("moved-back", "reason": null, "predicted": true})"
                     "\n"
                     R"({"summary": {"files": 1, "movedBack": 1, "inPlace": 0, "stayed": 0, )"
                     R"("foldersRemoved": 1, "predicted": true}})"
                     "\n"
                   : "\"Abba - Waterloo.mp3\" <- \"Abba" + Sep() +
                         "\"\nProbelauf abgeschlossen. 1 Dateien würden zurückverschoben, 0 "
                         "Dateien blieben in ihren Ordnern.\n")
        << form;

    const Ran undone = RunCommand(Command(CliAction::Undo, json), dir.str());
    EXPECT_EQ(undone.status, 0) << form;
    EXPECT_EQ(undone.out,
              json ? R"({"file": "Abba - Waterloo.mp3", "folder": "Abba", "outcome": )"
                     R"("moved-back", "reason": null})"
                     "\n"
                     R"({"summary": {"files": 1, "movedBack": 1, "inPlace": 0, "stayed": 0, )"
                     R"("foldersRemoved": 1}})"
                     "\n"
                   : "Rücknahme abgeschlossen. 1 Dateien zurückverschoben, 0 Dateien konnten "
                     "nicht zurückverschoben werden, 1 Ordner entfernt.\n")
        << form;
    EXPECT_EQ(TakeSnapshot(dir.path()), before) << form;

    const Ran nothingLeft = RunCommand(Command(CliAction::Undo, json), dir.str());
    EXPECT_EQ(nothingLeft.status, 2) << form;
    EXPECT_EQ(nothingLeft.err, "ordalo-cli: kein Sortiervorgang in \"" + dir.str() +
                                   "\", der sich zurücknehmen ließe\n")
        << form;
    const Ran takenBack = RunCommand(Command(CliAction::ListRuns, json), dir.str());
    EXPECT_NE(takenBack.out.find(json ? R"("takenBack": "yes")" : "  ja  "), std::string::npos)
        << takenBack.out;
  }
}

// A file whose old name another holds stays in its folder: told on standard error, status 3.
TEST(UndoAndRuns, AFileThatCannotGoBackIsToldAndEndsWithStatusThree) {
  TempDir state;
  const ScopedStateBase base(state.path());
  TempDir dir;
  WriteMp3(dir / "Abba - Waterloo.mp3", 300);
  ASSERT_EQ(RunCommand(Command(CliAction::Sort), dir.str()).status, 0);
  WriteMp3(dir / "Abba - Waterloo.mp3", 400);
  const Snapshot before = TakeSnapshot(dir.path());
  const Ran undone = RunCommand(Command(CliAction::Undo), dir.str());
  EXPECT_EQ(undone.status, 3);
  EXPECT_EQ(undone.err,
            "ordalo-cli: \"Abba - Waterloo.mp3\" bleibt: sein alter Name ist "
            "inzwischen vergeben (\"Abba" +
                Sep() + "\")\n");
  EXPECT_EQ(undone.out,
            "Rücknahme abgeschlossen. 0 Dateien zurückverschoben, 1 Dateien konnten nicht "
            "zurückverschoben werden, 0 Ordner entfernt.\n");
  EXPECT_EQ(TakeSnapshot(dir.path()), before);
}

// The double quotes a file manager puts around a path come off once: a directory whose name
// is in quotes itself is not there, which is wrong use, not a broken state directory.
TEST(UndoAndRuns, QuotesComeOffOnceAndAMissingDirectoryIsWrongUse) {
  TempDir state;
  const ScopedStateBase base(state.path());
  TempDir dir;
  for (const CliAction action : {CliAction::ListRuns, CliAction::Undo}) {
    const Ran quoted = RunCommand(Command(action), "\"" + dir.str() + "\"");
    EXPECT_EQ(quoted.status, 0 + (action == CliAction::Undo ? 2 : 0)) << quoted.err;
    const std::string twice = "\"\"" + dir.str() + "\"\"";
    const Ran quotedTwice = RunCommand(Command(action), twice);
    EXPECT_EQ(quotedTwice.status, 2);
    EXPECT_EQ(quotedTwice.err,
              "ordalo-cli: Verzeichnis \"\"" + dir.str() + "\"\" nicht gefunden\n");
  }
}
