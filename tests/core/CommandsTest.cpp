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
#include "FaultyOps.h"
#include "FileOps.h"
#include "InLanguage.h"
#include "JsonLines.h"
#include "Language.h"
#include "Output.h"
#include "PathRules.h"
#include "SortCommand.h"
#include "TagReader.h"
#include "TestFiles.h"

using namespace ordalo;
using namespace testing_files;

namespace {

// Drives the command layer in process and compares the exact text on both streams and the exit
// status. TellOne sends one telling through an Output, while RunCommand passes through RunCli as a
// whole command does. The tests of runs and undos chain such calls over one temporary directory: a
// sort moves the songs, and later listings and undos work from what it left in the state
// directory. That state base therefore has to be set before the first command and outlive the
// last. Expected texts are German except where an InLanguage is in scope.
struct Said {
  std::string out;
  std::string err;
};

// Builds a fresh Terminal and Output for one telling, so that nothing carries over between cases.
// The two callables return fixed marks, "text" and "{}", so the captured streams show which form
// was chosen and what prefix or line end the Output put around it.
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
  // Plain leaves every switch off; the others set the one they are named for, except JsonQuiet,
  // which sets two.
  enum Form { Plain, Verbose, DryRun, Quiet, Json, JsonQuiet };
  // Both strings are the whole content expected on their stream, so an empty one means that
  // nothing may be written there.
  struct Case {
    Told what;
    Form form;
    std::string out;
    std::string err;
  };
  // Three kinds of telling reach standard error behind "ordalo-cli: ": FileNotMoved, Warning and
  // Error; Interrupted and WrongUse go there bare. Quiet does not silence failures: FileNotMoved
  // with JsonQuiet still writes "{}" to out and "ordalo-cli: text" to err. Interrupted changes its
  // stream with the form: plain text goes to out, but with quiet the text goes to err.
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
    // Turns the form into switches. For JsonQuiet both quiet and json become true while verbose
    // and dryRun stay false, which is how the table reaches the one combination it covers.
    options.verbose = c.form == Verbose;
    options.dryRun = c.form == DryRun;
    options.quiet = c.form == Quiet || c.form == JsonQuiet;
    options.json = c.form == Json || c.form == JsonQuiet;
    const Said said = TellOne(c.what, options);
    // Both values are printed as numbers, the form counted from 0: "form 5" in a failure is
    // JsonQuiet.
    EXPECT_EQ(said.out, c.out) << "told " << static_cast<int>(c.what) << " form " << c.form;
    EXPECT_EQ(said.err, c.err) << "told " << static_cast<int>(c.what) << " form " << c.form;
  }
}

namespace {

// An output whose reader went away: every write fails as a pipe without a reader does.
class GoneReader : public std::streambuf {
 protected:
  // No put area is ever set, so the first character written already lands here. Returning eof
  // makes the ostream set its badbit, and errno holds the cause for whoever asks right after the
  // write.
  int_type overflow(int_type) override {
    errno = EPIPE;
    return traits_type::eof();
  }
  // A flush ends here, and -1 sets the badbit as well. Without this override the base class would
  // report success for a flush.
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
    // The maximum is set first, so that position 4 is 4 of 4 and fills the bar completely.
    terminal.SetProgressMax(4);
    terminal.SetProgressVisible(true);
    terminal.SetProgressPosition(4);
    // The bar is 47 characters: the carriage return, two brackets, 40 marks and " 4/4". The whole
    // of err has to equal it, so the calls before the last position may leave nothing of their own
    // there.
    const std::string bar = "\r[" + std::string(40, '#') + "] 4/4";
    // An ASSERT, because the comparison after WriteLine builds on this very text.
    ASSERT_EQ(err.str(), bar) << "escapes " << escapes;
    // The line goes to out while the bar stands on err, so the Terminal has to clear the one
    // before it writes the other; on a screen the two share a row.
    terminal.WriteLine("done");
    // err still holds the bar, so the clearing is expected behind it. Without escapes that is a
    // return, 46 blanks and another return: size() - 1 leaves out the bar's own leading return,
    // which takes up no column.
    EXPECT_EQ(err.str(),
              bar + (escapes ? "\r\033[K" : '\r' + std::string(bar.size() - 1, ' ') + '\r'))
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
  // Both actions share the state directory and the songs, so the listing comes upon whatever the
  // cut-off sort left behind.
  for (const CliAction action : {CliAction::Sort, CliAction::ListRuns}) {
    CliOptions options;
    options.action = action;
    options.directory = dir.str();
    // The input is empty, so no answer to the sort's question could be read from it.
    options.assumeYes = action == CliAction::Sort;
    // Without -v a moved file is not told on out, and the sort would meet the missing reader only
    // at a later telling; with it, each move is a write that fails.
    options.verbose = action == CliAction::Sort;
    GoneReader gone;
    std::ostream out(&gone);
    std::istringstream in;
    std::ostringstream err;
    const int status = RunCli(options, {in, out, err});
    // 141 is 128 + 13, the status a shell reports for a process that SIGPIPE ended.
    EXPECT_EQ(status, kReaderGoneStatus) << static_cast<int>(action);
    if (action == CliAction::Sort) {
      // Only the start is compared, since the text behind the colon is the reason and other
      // messages may stand around it.
      EXPECT_NE(err.str().find("ordalo-cli: Schreibfehler: "), std::string::npos) << err.str();
    } else {
      EXPECT_EQ(err.str(), "");
    }
  }
  // The sort may have moved none, one or both songs before it stopped, so the tree is not compared
  // for equality, only for files that got lost.
  ExpectNothingLost(before, TakeSnapshot(dir.path()));
}

namespace {

struct Ran {
  int status;
  std::string out;
  std::string err;
};

// Takes the options by value, so that setting the directory leaves the caller's copy alone. An
// empty directory string stands for a command given none, as the first listing below uses it. The
// hang limit lasts until the function returns and so covers the whole command.
Ran RunCommand(CliOptions options, const std::string& directory) {
  options.directory = directory;
  std::istringstream in;
  std::ostringstream out, err;
  const ScopedHangLimit limit(kHangSeconds);
  const int status = RunCli(options, {in, out, err});
  return {status, out.str(), err.str()};
}

// assumeYes is set for each action because RunCommand offers an empty input. Everything not set
// here keeps its default, the journal included, on which the undo tests depend.
CliOptions OptionsFor(CliAction action, bool json = false) {
  CliOptions options;
  options.action = action;
  options.assumeYes = true;
  options.json = json;
  return options;
}

// A string rather than a char, so that "Abba" + Sep() joins text; a literal plus a char would only
// move the pointer.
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
    // This name has no " - " to take a folder from, so the song stays. That is why the run below
    // counts one moved file, and its undo one file, though two songs are there.
    WriteMp3(dir / "Solo.mp3", 301);
    const Snapshot before = TakeSnapshot(dir.path());
    const std::string form = json ? "--json" : "text";

    // Asked before any sort: text says in a sentence that there is nothing, JSON has no object to
    // write and stays empty.
    const Ran empty = RunCommand(OptionsFor(CliAction::ListRuns, json), "");
    EXPECT_EQ(empty.status, 0) << form;
    EXPECT_EQ(empty.out, json ? "" : "Keine protokollierten Sortiervorgänge.\n") << form;

    // The sort tells its text in both rounds; only the listing and the undo change their form. An
    // ASSERT, since without a run nothing after it means anything.
    ASSERT_EQ(RunCommand(OptionsFor(CliAction::Sort), dir.str()).status, 0);
    const Ran listed = RunCommand(OptionsFor(CliAction::ListRuns, json), dir.str());
    EXPECT_EQ(listed.status, 0) << form;
    if (json) {
      // Pieces are compared instead of the whole object, because a listed run also carries its
      // time, which differs from run to run.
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
      // Starts at the mode column for the same reason: the time in front of it varies. "1" is the
      // moved file and "nein" says that the run has not been taken back.
      EXPECT_NE(listed.out.find("  filename     fertig              1  nein            " +
                                dir.str() + "\n"),
                std::string::npos)
          << listed.out;
    }

    // The dry undo has to come before the real one and must not use the run up, or the real undo
    // below would find nothing to take back.
    CliOptions dryUndo = OptionsFor(CliAction::Undo, json);
    dryUndo.dryRun = true;
    const Ran predicted = RunCommand(dryUndo, dir.str());
    EXPECT_EQ(predicted.status, 0) << form;
    // The prediction has the same counts as the real undo, marked by "predicted" in both objects.
    // In text the dry run names the file, which the real undo does not.
    EXPECT_EQ(predicted.out,
              json ? R"({"file": "Abba - Waterloo.mp3", "folder": "Abba", "outcome": )"
                     R"("moved-back", "reason": null, "predicted": true})"
                     "\n"
                     R"({"summary": {"files": 1, "movedBack": 1, "inPlace": 0, "stayed": 0, )"
                     R"("gone": 0, "foldersRemoved": 1, "foldersLeft": 0, "lostToDamage": null, )"
                     R"("cutOff": false, "predicted": true}})"
                     "\n"
                   : "\"Abba - Waterloo.mp3\" <- \"Abba" + Sep() +
                         "\"\nProbelauf abgeschlossen. 1 Datei würde zurückverschoben, 0 "
                         "Dateien blieben in ihren Ordnern.\n")
        << form;

    const Ran undone = RunCommand(OptionsFor(CliAction::Undo, json), dir.str());
    EXPECT_EQ(undone.status, 0) << form;
    // Without "predicted" now, on the file and on the summary. The plain text has no line for a
    // file that went back, only the counts.
    EXPECT_EQ(undone.out,
              json ? R"({"file": "Abba - Waterloo.mp3", "folder": "Abba", "outcome": )"
                     R"("moved-back", "reason": null})"
                     "\n"
                     R"({"summary": {"files": 1, "movedBack": 1, "inPlace": 0, "stayed": 0, )"
                     R"("gone": 0, "foldersRemoved": 1, "foldersLeft": 0, "lostToDamage": null, )"
                     R"("cutOff": false}})"
                     "\n"
                   : "Rücknahme abgeschlossen. 1 Datei zurückverschoben, 0 Dateien konnten "
                     "nicht zurückverschoben werden, 1 Ordner entfernt.\n")
        << form;
    // Full equality, so the folder the sort made has to be gone too.
    EXPECT_EQ(TakeSnapshot(dir.path()), before) << form;

    // A run taken back is no longer offered: a second undo ends with 2 and the same sentence on
    // standard error, with JSON as without.
    const Ran nothingLeft = RunCommand(OptionsFor(CliAction::Undo, json), dir.str());
    EXPECT_EQ(nothingLeft.status, 2) << form;
    EXPECT_EQ(nothingLeft.err, "ordalo-cli: kein Sortiervorgang in \"" + dir.str() +
                                   "\", der sich zurücknehmen ließe\n")
        << form;
    // The run stays in the list after its undo, marked as taken back. The blanks around "ja" keep
    // the search from matching letters inside a longer word.
    const Ran takenBack = RunCommand(OptionsFor(CliAction::ListRuns, json), dir.str());
    EXPECT_NE(takenBack.out.find(json ? R"("takenBack": "yes")" : "  ja  "), std::string::npos)
        << takenBack.out;
  }
}

// A file whose old name another holds stays in its folder, and so does the folder: told on
// standard error, status 3, and the summary says the next undo tries again.
TEST(UndoAndRuns, AFileThatCannotGoBackIsToldAndEndsWithStatusThree) {
  TempDir state;
  const ScopedStateBase base(state.path());
  TempDir dir;
  WriteMp3(dir / "Abba - Waterloo.mp3", 300);
  ASSERT_EQ(RunCommand(OptionsFor(CliAction::Sort), dir.str()).status, 0);
  // Written after the sort, so it takes the old name while the sorted song is in "Abba".
  WriteMp3(dir / "Abba - Waterloo.mp3", 400);
  // Taken after the second song was written, so equality at the end proves that the undo replaced
  // neither file and left the folder.
  const Snapshot before = TakeSnapshot(dir.path());
  const Ran undone = RunCommand(OptionsFor(CliAction::Undo), dir.str());
  EXPECT_EQ(undone.status, 3);
  // The file's line comes first, then the folder's, which follows from it: the song that stayed
  // keeps the folder from being empty.
  EXPECT_EQ(undone.err,
            "ordalo-cli: \"Abba - Waterloo.mp3\" bleibt: sein alter Name ist "
            "inzwischen vergeben (\"Abba" +
                Sep() + "\")\nordalo-cli: Ordner \"Abba" + Sep() +
                "\" bleibt: er ist nicht leer\n");
  EXPECT_EQ(undone.out,
            "Rücknahme abgeschlossen. 0 Dateien zurückverschoben, 1 Datei konnte nicht "
            "zurückverschoben werden, 0 Ordner entfernt. 1 Ordner bleibt. Ein weiteres --undo "
            "versucht den Rest erneut.\n");
  EXPECT_EQ(TakeSnapshot(dir.path()), before);
}

// The double quotes a file manager puts around a path come off once: a directory whose name
// is in quotes itself is not there, which is wrong use, not a broken state directory.
TEST(UndoAndRuns, QuotesComeOffOnceAndAMissingDirectoryIsWrongUse) {
  TempDir state;
  const ScopedStateBase base(state.path());
  TempDir dir;
  for (const CliAction action : {CliAction::ListRuns, CliAction::Undo}) {
    const Ran quoted = RunCommand(OptionsFor(action), '"' + dir.str() + '"');
    // With one pair of quotes the directory is found: the listing ends with 0, the undo with 2
    // because no run was ever made there. The next undo ends with 2 as well, so only its message
    // tells a missing directory apart.
    EXPECT_EQ(quoted.status, 0 + (action == CliAction::Undo ? 2 : 0)) << quoted.err;
    const std::string twice = "\"\"" + dir.str() + "\"\"";
    const Ran quotedTwice = RunCommand(OptionsFor(action), twice);
    EXPECT_EQ(quotedTwice.status, 2);
    // One pair comes off, one remains as part of the name, and the message adds its own, hence two
    // on each side.
    EXPECT_EQ(quotedTwice.err,
              "ordalo-cli: Verzeichnis \"\"" + dir.str() + "\"\" nicht gefunden\n");
  }
}

// One file, one folder: the English closing words say so in the singular.
TEST(UndoAndRuns, TheSummaryCountsInTheSingularForOne) {
  TempDir state;
  const ScopedStateBase base(state.path());
  TempDir dir;
  WriteMp3(dir / "Abba - Waterloo.mp3", 300);
  ASSERT_EQ(RunCommand(OptionsFor(CliAction::Sort), dir.str()).status, 0);
  // Set only after the sort, so it is the undo alone that speaks English.
  const InLanguage english(Language::English);
  const Ran undone = RunCommand(OptionsFor(CliAction::Undo), dir.str());
  EXPECT_EQ(undone.status, 0);
  // Zero takes the plural, "0 files", beside "1 file" and "1 folder".
  EXPECT_EQ(undone.out,
            "Undo finished. 1 file moved back, 0 files could not be moved back, 1 folder "
            "removed.\n");
}

// Files that stay out of one folder for the same reason of the system's are one line and a
// count, unless -v asks for every file; JSON has an object for each. Other folders, and
// reasons of the files' own, are told each.
TEST(UndoAndRuns, FilesThatStayForTheSameReasonAreOneLineForTheirFolder) {
  const auto denied = std::make_error_code(std::errc::permission_denied);
  // The wording is asked of the platform instead of being written out, since it differs between
  // systems.
  const std::string why = platform::ReasonText(denied);
  for (const bool verbose : {false, true}) {
    TempDir dir;
    for (const char* name : {"Abba - 1.mp3", "Abba - 2.mp3", "Abba - 3.mp3", "Queen - 1.mp3"})
      WriteMp3(dir / name, 300);
    // Each of the four moves fails with the same system error. SortCommand is called directly
    // below, as it takes the file operations as an argument.
    FaultyOps ops;
    ops.failFor = {"Abba - 1.mp3", "Abba - 2.mp3", "Abba - 3.mp3", "Queen - 1.mp3"};
    ops.reason = denied;
    TagReader tag;
    CliOptions options;
    options.directory = dir.str();
    options.assumeYes = true;
    // No temporary state base is set in this test, so the runs must not write a journal.
    options.journal = false;
    options.verbose = verbose;
    std::istringstream in;
    std::ostringstream out, err;
    const Snapshot before = TakeSnapshot(dir.path());
    EXPECT_EQ(SortCommand(options, {in, out, err}, ops, tag), 3);
    ExpectNothingLost(before, TakeSnapshot(dir.path()));
    const auto line = [&](const std::string& file, const std::string& folder) {
      return "ordalo-cli: \"" + file + "\" bleibt: Verschieben nicht möglich: " + why + " (\"" +
             folder + Sep() + "\")\n";
    };
    const std::string lines = err.str();
    std::size_t abba = 0;
    // Each find adds 0 or 1, so abba is the number of Abba songs with a line of their own,
    // whichever they are.
    for (const std::string file : {"Abba - 1.mp3", "Abba - 2.mp3", "Abba - 3.mp3"})
      abba += lines.find(line(file, "Abba")) != std::string::npos;
    EXPECT_EQ(abba, verbose ? 3u : 1u) << err.str();
    EXPECT_NE(lines.find(line("Queen - 1.mp3", "Queen")), std::string::npos) << err.str();
    // Three songs stay and one of them has its own line, which leaves 2 for the count.
    const std::string alike =
        "ordalo-cli: ebenso 2 weitere Dateien (\"Abba" + Sep() + "\"), aus demselben Grund\n";
    EXPECT_EQ(lines.find(alike) != std::string::npos, !verbose) << err.str();
    std::size_t told = 0;
    // Counts the lines in total, to catch one that no check above expects: 3 + 1 with -v, 1 + 1
    // without. Stepping at forward by one keeps the search from finding the same place again.
    for (std::size_t at = 0; (at = lines.find(" bleibt: ", at)) != std::string::npos; ++at) ++told;
    EXPECT_EQ(told, verbose ? 4u : 2u) << err.str();

    // The same directory serves again, since no file in it has moved.
    options.json = true;
    options.verbose = false;
    std::ostringstream jsonOut, jsonErr;
    FaultyOps again;
    again.failFor = ops.failFor;
    again.reason = denied;
    EXPECT_EQ(SortCommand(options, {in, jsonOut, jsonErr}, again, tag), 3);
    std::size_t objects = 0;
    const std::string json = jsonOut.str();
    for (std::size_t at = 0; (at = json.find("\"move-failed\"", at)) != std::string::npos; ++at)
      ++objects;
    // JSON on out has all four files even without -v, while standard error still sums up the Abba
    // songs.
    EXPECT_EQ(objects, 4u) << json;
    EXPECT_NE(jsonErr.str().find(alike), std::string::npos) << jsonErr.str();
  }
}
