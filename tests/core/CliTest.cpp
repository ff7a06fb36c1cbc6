// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <set>
#include <sstream>

#include "ChildProcess.h"
#include "CliOptions.h"
#include "Commands.h"
#include "FaultyOps.h"
#include "FaultyTag.h"
#include "Id3v2Builder.h"
#include "JsonLines.h"
#include "Language.h"
#include "NamingRules.h"
#include "PathRules.h"
#include "SortCommand.h"
#include "TestFiles.h"

using namespace ordalo;
using namespace testing_files;

TEST(ParseCommandLine, AcceptsTheDocumentedOptions) {
  const auto parse = ParseCommandLine({"--mode", "artist", "--no-capitalize", "--yes", "/m"});
  ASSERT_TRUE(parse.options) << parse.error;
  EXPECT_EQ(parse.options->mode, SortMode::Artist);
  EXPECT_FALSE(parse.options->capitalise);
  EXPECT_TRUE(parse.options->assumeYes);
  EXPECT_FALSE(parse.options->dryRun);
  EXPECT_EQ(parse.options->directory, "/m");

  const auto defaults = ParseCommandLine({"--", "--odd name"});
  ASSERT_TRUE(defaults.options);
  EXPECT_EQ(defaults.options->mode, SortMode::FileName);
  EXPECT_TRUE(defaults.options->capitalise);
  EXPECT_EQ(defaults.options->directory, "--odd name");

  EXPECT_EQ(ParseCommandLine({"--mode=album", "--dry-run", "d"}).options->mode, SortMode::Album);
  EXPECT_EQ(ParseCommandLine({"--mode", "albumartist", "d"}).options->mode, SortMode::AlbumArtist);
  EXPECT_FALSE(parse.options->id3v1Only);
  EXPECT_TRUE(ParseCommandLine({"--id3v1-only", "d"}).options->id3v1Only);
  EXPECT_EQ(parse.options->jobs, kAutomaticJobs);
  EXPECT_EQ(ParseCommandLine({"--jobs", "1", "d"}).options->jobs, 1);
  EXPECT_EQ(ParseCommandLine({"--jobs=16", "d"}).options->jobs, 16);
  EXPECT_TRUE(ParseCommandLine({"--help"}).options->help);
  EXPECT_TRUE(ParseCommandLine({"--version"}).options->version);

  EXPECT_FALSE(parse.options->verbose || parse.options->quiet || parse.options->json);
  for (const std::string verbose : {"-v", "--verbose"})
    EXPECT_TRUE(ParseCommandLine({verbose, "d"}).options->verbose);
  for (const std::string quiet : {"-q", "--quiet"})
    EXPECT_TRUE(ParseCommandLine({"d", quiet}).options->quiet);
  const auto json = ParseCommandLine({"--json", "-q", "--yes", "d"});
  EXPECT_TRUE(json.options->json && json.options->quiet && json.json);
  const auto dryVerbose = ParseCommandLine({"--dry-run", "-v", "--json", "d"});
  EXPECT_TRUE(dryVerbose.options->dryRun && dryVerbose.options->verbose);
  EXPECT_EQ(ParseCommandLine({"--", "-v"}).options->directory, "-v");
}

// The GNU conventions: a unique start of a long option, "=" or the next argument for a value,
// short options bundled, a value stuck to its short option, operands anywhere.
TEST(ParseCommandLine, TakesPrefixesBundlesAndValuesAsGnuToolsDo) {
  struct Case {
    std::vector<std::string> args;
    std::function<bool(const CliOptions&)> holds;
  };
  const std::vector<Case> cases = {
      {{"--dry", "d"}, [](const CliOptions& o) { return o.dryRun; }},
      {{"--m", "album", "d"}, [](const CliOptions& o) { return o.mode == SortMode::Album; }},
      {{"--mo=artist", "d"}, [](const CliOptions& o) { return o.mode == SortMode::Artist; }},
      {{"--jo", "3", "d"}, [](const CliOptions& o) { return o.jobs == 3; }},
      {{"--no-cap", "--id3", "d"},
       [](const CliOptions& o) { return !o.capitalise && o.id3v1Only; }},
      {{"-yn", "d"}, [](const CliOptions& o) { return o.assumeYes && o.dryRun; }},
      {{"d"}, [](const CliOptions& o) { return o.formats == kDefaultFormats && o.companions; }},
      {{"-f", "flac, OPUS", "d"},
       [](const CliOptions& o) {
         return o.formats.Has(AudioFormat::Flac) && o.formats.Has(AudioFormat::Opus) &&
                !o.formats.Has(AudioFormat::Mp3);
       }},
      {{"--form=all", "--no-comp", "d"},
       [](const CliOptions& o) { return o.formats == FormatSet::All() && !o.companions; }},
      {{"-nvj4", "d"}, [](const CliOptions& o) { return o.dryRun && o.verbose && o.jobs == 4; }},
      {{"-j", "2", "-malbum", "d"},
       [](const CliOptions& o) { return o.jobs == 2 && o.mode == SortMode::Album; }},
      {{"d", "-y", "--verb"}, [](const CliOptions& o) { return o.assumeYes && o.verbose; }},
      {{"-h"}, [](const CliOptions& o) { return o.help; }},
      {{"--vers"}, [](const CliOptions& o) { return o.version; }},
      {{"-y", "--", "-n"}, [](const CliOptions& o) { return o.directory == "-n" && !o.dryRun; }},
      {{"-"}, [](const CliOptions& o) { return o.directory == "-"; }},
      {{"--runs"},
       [](const CliOptions& o) { return o.action == CliAction::ListRuns && o.directory.empty(); }},
      {{"--runs", "--json", "d"},
       [](const CliOptions& o) { return o.action == CliAction::ListRuns && o.json; }},
      {{"--undo", "-yn", "d"},
       [](const CliOptions& o) { return o.action == CliAction::Undo && o.dryRun && o.assumeYes; }},
      {{"d"}, [](const CliOptions& o) { return o.action == CliAction::Sort; }},
  };
  for (const Case& c : cases) {
    const auto parse = ParseCommandLine(c.args);
    const std::string args = testing::PrintToString(c.args);
    ASSERT_TRUE(parse.options) << args << ": " << parse.error;
    EXPECT_TRUE(c.holds(*parse.options)) << args;
  }
}

TEST(ParseCommandLine, RejectsWrongUseWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;  // "" where any reason will do
  };
  const std::vector<Case> cases = {
      {{}, "kein Verzeichnis angegeben"},
      {{"--mode"}, "--mode braucht einen Wert: filename, artist, album oder albumartist"},
      {{"d", "-m"}, "--mode braucht einen Wert: filename, artist, album oder albumartist"},
      {{"--mode", "genre", "d"},
       "unbekannter Modus \"genre\": filename, artist, album oder albumartist"},
      {{"--bogus", "d"}, "unbekannte Option \"--bogus\""},
      {{"--bogus=1", "d"}, "unbekannte Option \"--bogus\""},
      {{"-vx", "d"}, "unbekannte Option \"-x\""},
      {{"--j", "d"}, "Option \"--j\" ist nicht eindeutig: --jobs, --json"},
      {{"--yes=no", "d"}, "Option \"--yes\" nimmt keinen Wert"},
      {{"a", "b"}, "nur ein Verzeichnis angeben"},
      {{""}, "leeres Verzeichnis angegeben"},
      {{"--yes"}, "kein Verzeichnis angegeben"},
      {{"-v", "-q", "d"}, "-v und -q schließen einander aus"},
      {{"-vq", "d"}, "-v und -q schließen einander aus"},
      {{"--quiet", "--dry", "d"}, ""},
      {{"--jobs", "d"}, "--jobs braucht eine Zahl von 1 bis 16"},
      {{"--jobs"}, "--jobs braucht eine Zahl von 1 bis 16"},
      {{"--jobs", "0", "d"}, ""},
      {{"--jobs=17", "d"}, ""},
      {{"-j-1", "d"}, ""},
      {{"--jobs=", "d"}, ""},
      {{"-f"},
       "--formats braucht eine Liste: all oder Formate mit Kommas dazwischen, aus mp3, "
       "flac, ogg, opus, mp4, wma, ape, wv, mpc, aiff, wav, dsf"},
      {{"--formats", "flac,aac", "d"},
       "unbekannte Formate \"flac,aac\": all oder eine Liste aus mp3, flac, ogg, opus, mp4, "
       "wma, ape, wv, mpc, aiff, wav, dsf"},
      {{"--formats=", "d"}, ""},
      {{"--undo", "-f", "all", "d"}, "--undo und --formats schließen einander aus"},
      {{"--runs", "--no-companions"}, "--runs und --no-companions schließen einander aus"},
      // Each command goes with its own options only, and with no other command.
      {{"--undo", "--runs", "d"}, "--undo und --runs schließen einander aus"},
      {{"--runs", "--undo"}, "--runs und --undo schließen einander aus"},
      {{"--undo", "-m", "album", "d"}, "--undo und --mode schließen einander aus"},
      {{"--undo", "--no-journal", "d"}, "--undo und --no-journal schließen einander aus"},
      {{"--runs", "--yes"}, "--runs und --yes schließen einander aus"},
      {{"--runs", "-n", "d"}, "--runs und --dry-run schließen einander aus"},
      {{"--undo"}, "kein Verzeichnis angegeben"},
  };
  for (const Case& c : cases) {
    const auto parse = ParseCommandLine(c.args);
    const std::string args = testing::PrintToString(c.args);
    EXPECT_FALSE(parse.options) << args;
    EXPECT_FALSE(parse.error.empty()) << args;
    if (!c.reason.empty()) {
      EXPECT_EQ(parse.error, c.reason) << args;
    }
  }
}

// Wrong use is one line that says what is wrong and where the help is; a script that asked for
// JSON gets it as JSON too, wherever --json stood.
TEST(TellWrongUse, WritesTheFirstReasonAndWithJsonAnObject) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
    bool json;
  };
  const std::vector<Case> cases = {
      {{"-v", "-q", "d"}, "-v und -q schließen einander aus", false},
      {{"--json", "-v", "-q", "d"}, "-v und -q schließen einander aus", true},
      {{"--bogus", "--mode", "x", "--json", "d"}, "unbekannte Option \"--bogus\"", true},
      {{"--json", "-q", "--dry-run", "d"},
       "--dry-run zeigt nur, wohin die Dateien kämen; mit -q bliebe nichts zu sehen",
       true},
      {{"--json"}, "kein Verzeichnis angegeben", true},
      {{"--", "--json"}, "", false},  // a directory of that name: no wrong use
  };
  for (const auto& c : cases) {
    const auto parse = ParseCommandLine(c.args);
    const std::string args = testing::PrintToString(c.args);
    if (c.reason.empty()) {
      EXPECT_TRUE(parse.options && !parse.json) << args;
      continue;
    }
    ASSERT_FALSE(parse.options) << args;
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(TellWrongUse(parse, {in, out, err}), 2) << args;
    EXPECT_EQ(err.str(), "ordalo-cli: " + c.reason + " (Hilfe: ordalo-cli --help)\n") << args;
    EXPECT_EQ(out.str(), c.json ? "{\"error\": {\"message\": " + JsonString(c.reason) +
                                      ", \"reason\": null, \"status\": 2}}\n"
                                : "")
        << args;
  }
}

TEST(TerminalText, EscapesEachControlCharacterAndNothingElse) {
  using namespace std::string_literals;
  // The suffix s keeps the text after the zero byte, where a plain literal would end on conversion
  // to std::string. The literal after \x9B is split because a hex escape takes in every hex digit
  // that follows, and the "2" of "2J" is one. U+00A0, the bytes C2 A0, lies just above the control
  // range U+0080 to U+009F and stays as it is, as does a C2 with nothing after it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\x1B]0;HACKED\x07\x1B[2J", "\\x1b]0;HACKED\\x07\\x1b[2J"},
      {"a\tb\nc\r\x7F\x1F", "a\\x09b\\x0ac\\x0d\\x7f\\x1f"},
      {"a\0b"s, "a\\x00b"},
      {"\xC2\x9B"
       "2J \xC2\x80",
       "\\xc2\\x9b2J \\xc2\\x80"},  // U+009B, a terminal's CSI, and U+0080
      {"Bj\xC3\xB6rk \xC2\xA0\xE2\x82\xAC", "Bj\xC3\xB6rk \xC2\xA0\xE2\x82\xAC"},
      {"\xE4rzte \xFF\xC2", "\xE4rzte \xFF\xC2"},  // bytes that are no UTF-8 stay
      {"C:\\Musik\\x1b", "C:\\Musik\\x1b"},        // so does a backslash
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(TerminalText(text), shown) << text;
}

namespace {

// The separator ordalo-cli prints after a folder's name.
std::string Sep() {
  return std::string(1, kPathSeparator);
}

// ordalo-cli's run within the hang limit: a run that hangs fails the test instead of blocking it.
int RunCliWithin(const CliOptions& options, const CliStreams& io,
                 const std::atomic<int>* stopSignal = nullptr) {
  const ScopedHangLimit limit(kHangSeconds);
  return RunCli(options, io, stopSignal);
}
int RunCliWithin(const CliOptions& options, const CliStreams& io, FileOps& ops, TagReader& tag) {
  const ScopedHangLimit limit(kHangSeconds);
  return SortCommand(options, io, ops, tag);
}

// Holds the texts as strings because the streams they were written to end with the helper that
// made them.
struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// One flag stands for both standard input and standard error being a terminal. A test that needs
// them apart, such as questions without a progress bar, builds its CliStreams itself.
CliRun RunWith(const CliOptions& options, const std::string& input, bool terminal) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunCliWithin(options, {in, out, err, terminal, terminal});
  return {status, out.str(), err.str()};
}

// Everything but the directory keeps its default, assumeYes included, so a run with these options
// asks its questions unless the test changes that.
CliOptions Options(const TempDir& dir) {
  CliOptions options;
  options.directory = dir.str();
  return options;
}

}  // namespace

TEST(RunCli, AsksBothQuestionsAndPrintsTheSummary) {
  TempDir dir;
  WriteMp3(dir / "abba - waterloo.mp3", 300);
  WriteMp3(dir / "Solo.mp3", 300);
  const Snapshot before = TakeSnapshot(dir.path());
  // Two lines of input for two questions; with only one the run would count as declined.
  const CliRun run = RunWith(Options(dir), "j\nJa\n", true);
  ExpectNothingLost(before, TakeSnapshot(dir.path()));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "Sortiervorgang abgeschlossen. 1 Dateien von insgesammt 2 sortiert, \n"
            "1 Dateien konnten nicht sortiert werden.\n");
  EXPECT_NE(
      run.err.find("Wollen Sie alle *.mp3 Dateien im Ordner \"" + dir.str() + "\" sortieren ?"),
      std::string::npos);
  EXPECT_NE(run.err.find("rückgängig zu machen !\nFortfahren ?"), std::string::npos);
  // Only the folder's name is capitalised: "abba" gives the folder "Abba", while the file keeps
  // its own spelling.
  EXPECT_TRUE(fs::exists(dir / "Abba" / "abba - waterloo.mp3"));
}

// j, ja, y, yes say yes and n, nein, no, an empty line and the end of the input say no, in any
// case and with blanks around; anything else is asked again. A run declined says so in one
// line, and --json says it as an object.
TEST(RunCli, AnswersInEitherLanguageAndADeclinedRunSaysSo) {
  struct Case {
    std::string input;
    bool sorted;
    int asked;  // how many times the answer was asked for again
  };
  // "j\n" answers the first question, and the end of the input then declines the second, so
  // nothing is sorted and nothing is asked again. "ok\nweiter\ny\nj\n" spends two answers that
  // mean nothing on the first question, is asked again twice, and then says yes to both. In
  // "Ja\r\nY\n" the carriage return counts as a blank.
  const std::vector<Case> cases = {
      {"j\nja\n", true, 0},   {"y\nyes\n", true, 0},   {"J\n YES \n", true, 0},
      {"Ja\r\nY\n", true, 0}, {"n\n", false, 0},       {"j\nnein\n", false, 0},
      {"NO\n", false, 0},     {"\n", false, 0},        {"", false, 0},
      {"j\n", false, 0},      {"jein\nn\n", false, 1}, {"ok\nweiter\ny\nj\n", true, 2},
  };
  for (const Case& c : cases) {
    // --json changes what a declined run writes to standard output; the questions and the repeated
    // prompts on standard error must be the same in both formats.
    for (const bool json : {false, true}) {
      TempDir dir;
      WriteMp3(dir / "Abba - Waterloo.mp3", 300);
      const Snapshot before = TakeSnapshot(dir.path());
      CliOptions options = Options(dir);
      options.json = json;
      const CliRun run = RunWith(options, c.input, true);
      const std::string input = testing::PrintToString(c.input) + (json ? " --json" : "");
      // Declining is a regular end, so the status is 0 whether the files were sorted or not.
      EXPECT_EQ(run.status, 0) << input;
      EXPECT_EQ(fs::exists(dir / "Abba" / "Abba - Waterloo.mp3"), c.sorted) << input;
      ExpectNothingLost(before, TakeSnapshot(dir.path()));
      std::size_t asked = 0;
      // Counts the prompts by searching on from the last hit. The condition stores each hit in at,
      // and ++at steps past its first character, without which the same prompt would be found for
      // ever.
      for (std::size_t at = 0;
           (at = run.err.find("Bitte mit j oder n antworten [j/n] ", at)) != std::string::npos;
           ++at)
        ++asked;
      EXPECT_EQ(asked, static_cast<std::size_t>(c.asked)) << input << "\n" << run.err;
      if (!c.sorted) {
        EXPECT_EQ(run.out, json ? "{\"declined\": true}\n"
                                : "Sortiervorgang nicht gestartet, nichts wurde verändert.\n")
            << input;
      }
    }
  }
}

TEST(RunCli, RefusesToAskWithoutATerminal) {
  TempDir dir;
  WriteMp3(dir / "Abba - Waterloo.mp3", 300);
  // The input holds two valid answers, so it is the missing terminal alone that stops the run. The
  // message has to name --yes, the way to run without questions.
  const CliRun run = RunWith(Options(dir), "j\nj\n", false);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--yes"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "Abba - Waterloo.mp3"));
}

// Wrong use too: a directory that is not there, or a path that names a file.
TEST(RunCli, AMissingDirectoryOrAFileIsWrongUse) {
  TempDir dir;
  WriteMp3(dir / "Abba - Waterloo.mp3", 300);
  struct Case {
    std::string path;
    std::string line;
  };
  const std::string file = (dir / "Abba - Waterloo.mp3").string();
  const std::string missing = (dir / "nowhere").string();
  for (const Case& c : {Case{missing, "Verzeichnis \"" + missing + "\" nicht gefunden"},
                        Case{file, "\"" + file + "\" ist kein Verzeichnis"}}) {
    CliOptions options = Options(dir);
    options.directory = c.path;
    // With --yes no question is due, so the missing terminal cannot be what ends the run with
    // status 2; only the path can.
    options.assumeYes = true;
    const CliRun run = RunWith(options, "", false);
    EXPECT_EQ(run.status, 2) << c.path;
    EXPECT_EQ(run.err, "ordalo-cli: " + c.line + "\n");
  }
  EXPECT_TRUE(fs::exists(dir / "Abba - Waterloo.mp3"));
}

TEST(RunCli, DryRunTellsWhereFilesWouldGoAndChangesNothing) {
  TempDir sandbox;
  const fs::path dir = sandbox / "music";
  fs::create_directory(dir);
  WriteMp3(dir / "Abba - Waterloo.mp3", 300);
  WriteMp3(dir / "NoDash.mp3", 300);
  CliOptions options;
  options.directory = dir.string();
  options.dryRun = true;
  const EntryKinds before = ListEntries(sandbox.path());
  const Snapshot bytesBefore = TakeSnapshot(sandbox.path());
  const CliRun run = RunWith(options, "", false);
  EXPECT_EQ(ListEntries(sandbox.path()), before) << "the dry run made or moved something";
  EXPECT_EQ(TakeSnapshot(sandbox.path()), bytesBefore);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(
      run.out.find("\"Abba - Waterloo.mp3\" -> \"Abba" + std::string(1, kPathSeparator) + "\"\n"),
      std::string::npos);
  EXPECT_NE(run.out.find("\"NoDash.mp3\" bleibt: kein Ordnername\n"), std::string::npos);
  EXPECT_TRUE(
      run.out.ends_with("Probelauf abgeschlossen. 1 Datei von insgesamt 2 würde "
                        "sortiert, \n1 Datei könnte nicht sortiert werden.\n"))
      << run.out;
  EXPECT_FALSE(fs::exists(dir / "Abba"));
}

// A name Windows keeps for a device is no folder there, and the file says so; elsewhere it is a
// folder like any other.
TEST(RunCli, ANameWindowsKeepsForADeviceIsToldAsSuch) {
  TempDir dir;
  WriteMp3(dir / "con - x.mp3", 300);
  for (const bool json : {false, true}) {
    CliOptions options = Options(dir);
    options.dryRun = true;
    options.json = json;
    const CliRun run = RunWith(options, "", false);
    EXPECT_EQ(run.status, 0);
    const std::string line =
        json ? kWindows ? R"({"file": "con - x.mp3", "folder": "Con", "outcome": "device-name", )"
                          R"("reason": null, "predicted": true})"
                        : R"({"file": "con - x.mp3", "folder": "Con", "outcome": "moved", )"
                          R"("reason": null, "predicted": true})"
        : kWindows
            ? "\"con - x.mp3\" bleibt: unter Windows der Name eines Geräts (\"Con" + Sep() + "\")"
            : "\"con - x.mp3\" -> \"Con" + Sep() + "\"";
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), line);
  }
}

TEST(RunCli, TagModesReadTheId3v2TagFirstUnlessToldOtherwise) {
  TempDir dir;
  const Id3v1 stale{.artist = "Beatles"};
  const Id3v2Tag tag{.frames = {Artist(4, TextFrameData(TextEncoding::Latin1, {"The Beatles"})),
                                AlbumArtist(4, TextFrameData(TextEncoding::Latin1, {"Various"}))}};
  WriteMp3(dir / "x.mp3", 300, &stale, tag.Bytes());
  struct Case {
    SortMode mode;
    bool id3v1Only;
    std::string line;
  };
  for (const Case& c :
       {Case{SortMode::Artist, false, "\"x.mp3\" -> \"The Beatles" + Sep() + "\"\n"},
        Case{SortMode::AlbumArtist, false, "\"x.mp3\" -> \"Various" + Sep() + "\"\n"},
        Case{SortMode::Artist, true, "\"x.mp3\" -> \"Beatles" + Sep() + "\"\n"},
        Case{SortMode::AlbumArtist, true, "\"x.mp3\" -> \"Beatles" + Sep() + "\"\n"}}) {
    CliOptions options = Options(dir);
    options.dryRun = true;
    options.mode = c.mode;
    options.id3v1Only = c.id3v1Only;
    const CliRun run = RunWith(options, "", false);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), c.line)
        << SortModeName(c.mode) << (c.id3v1Only ? " --id3v1-only" : "");
  }
}

// Only a line feed of the program's own may reach the terminal; everything from a file name,
// a tag or the directory's name is shown escaped.
bool HoldsOnlyPrintableLines(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    // The cast matters where char is signed: a UTF-8 byte of an umlaut would be negative there,
    // hence below 0x20, and be taken for a control character.
    return c != '\n' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
  });
}

TEST(RunCli, NamesAndTagsReachTheTerminalEscaped) {
  // Windows holds no control character in a name: there only the tag brings them.
  const std::string hostileDirectory = kWindows ? "Musik" : "Mu\x1B[2Jsik";
  const std::string hostileFile = kWindows ? "Abba - x.mp3" : "Ab\rba\x1B[1m - x.mp3";
  const std::string shownDirectory = kWindows ? "Musik" : "Mu\\x1b[2Jsik";
  const std::string shownFile = kWindows ? "Abba - x.mp3" : "Ab\\x0dba\\x1b[1m - x.mp3";
  TempDir sandbox;
  const fs::path dir = sandbox / hostileDirectory;
  fs::create_directory(dir);
  const Id3v1 hostile{.artist = "\x1B]0;HACKED\x07\x1B[2J"};
  WriteMp3(dir / hostileFile, 300, &hostile);
  if (!kWindows) WriteMp3(dir / "No\ndash.mp3", 300);

  CliOptions options;
  options.directory = dir.string();
  options.mode = SortMode::Artist;
  options.dryRun = true;
  const CliRun dryRun = RunWith(options, "", false);
  EXPECT_EQ(dryRun.out.find("\"" + shownFile + "\" -> \"]0;HACKED[2J" + Sep() + "\"\n"),
            dryRun.out.find('"'))
      << dryRun.out;
  if (!kWindows) {
    EXPECT_NE(dryRun.out.find("\"No\\x0adash.mp3\" bleibt"), std::string::npos) << dryRun.out;
  }
  EXPECT_TRUE(HoldsOnlyPrintableLines(dryRun.out)) << dryRun.out;

  options.dryRun = false;
  std::istringstream answers("j\nj\n");
  std::ostringstream out, err;
  // Questions need a terminal on standard input; the progress bar's own escapes stay out.
  const CliStreams io{answers, out, err, true, false};
  ASSERT_EQ(RunCliWithin(options, io), 0);
  const CliRun asked{0, out.str(), err.str()};
  EXPECT_NE(asked.err.find(shownDirectory + "\" sortieren ?"), std::string::npos) << asked.err;
  EXPECT_NE(asked.err.find("!\nFortfahren ?"), std::string::npos) << asked.err;
  EXPECT_TRUE(HoldsOnlyPrintableLines(asked.err)) << asked.err;
  EXPECT_TRUE(HoldsOnlyPrintableLines(asked.out)) << asked.out;
  EXPECT_TRUE(fs::exists(dir / "]0;HACKED[2J" / hostileFile));

  options.directory += "\x07gone";
  const CliRun missing = RunWith(options, "", true);
  EXPECT_NE(missing.err.find(shownDirectory + "\\x07gone\" nicht gefunden"), std::string::npos)
      << missing.err;
}

TEST(RunCli, ProgressGoesToATerminalOnlyAndIsClearedBeforeTheSummary) {
  TempDir dir;
  for (int i = 0; i < 3; ++i) WriteMp3(dir / ("Band - " + std::to_string(i) + ".mp3"), 300);
  CliOptions options = Options(dir);
  options.assumeYes = true;
  const CliRun onTerminal = RunWith(options, "", true);
  EXPECT_NE(onTerminal.err.find("3/3"), std::string::npos);
  // A carriage return and the terminal's "erase to end of line", with which the bar's line is
  // cleared.
  EXPECT_NE(onTerminal.err.find("\r\033[K"), std::string::npos);

  // The first run has moved its three files, so the second needs new ones. The "x" keeps their
  // names apart from those already in the folder; with the same names they would have to stay.
  for (int i = 0; i < 3; ++i) WriteMp3(dir / ("Band - x" + std::to_string(i) + ".mp3"), 300);
  const CliRun piped = RunWith(options, "", false);
  EXPECT_EQ(piped.err, "");
  EXPECT_NE(piped.out.find("3 Dateien von insgesammt 3"), std::string::npos);
}

// A signal while a question waits for its answer: the answer never comes, the run ends with
// 128 + the signal before it began, and nothing changes.
TEST(RunCli, ASignalAtAQuestionEndsItBeforeTheRunBegan) {
  for (const int signal : {SIGINT, SIGTERM}) {
    TempDir dir;
    WriteMp3(dir / "Abba - Waterloo.mp3", 300);
    const Snapshot before = TakeSnapshot(dir.path());
    std::istringstream in("j\nj\n");  // never read: the signal came first
    std::ostringstream out, err;
    // The signal's number is stored before the run starts, so the first question already finds it.
    // No real signal is raised, which keeps the test process alive and the outcome independent of
    // timing.
    const std::atomic<int> stopSignal{signal};
    const int status = RunCliWithin(Options(dir), {in, out, err, true, true}, &stopSignal);
    // For SIGINT, which is 2, this is 130; for SIGTERM, which is 15, it is 143.
    EXPECT_EQ(status, 128 + signal);
    EXPECT_EQ(out.str(), "Sortiervorgang nicht gestartet, nichts wurde verändert.\n");
    // The snapshots must be equal, which is stricter than ExpectNothingLost: here not even a move
    // is allowed.
    EXPECT_EQ(TakeSnapshot(dir.path()), before);
  }
}

// Output that cannot be written (standard output closed, a full disk) fails the command, so a
// script never takes a lost summary for a good run.
TEST(RunCli, OutputThatCannotBeWrittenIsAnError) {
  for (const bool dryRun : {false, true}) {
    TempDir dir;
    WriteMp3(dir / "Abba - Waterloo.mp3", 300);
    const Snapshot before = TakeSnapshot(dir.path());
    CliOptions options = Options(dir);
    options.assumeYes = true;
    options.dryRun = dryRun;
    std::istringstream in;
    std::ostringstream out, err;
    // With badbit set, whatever is written to the stream fails, as it would on a closed output.
    out.setstate(std::ios::badbit);
    const int status = RunCliWithin(options, {in, out, err, false, false});
    EXPECT_EQ(status, 1) << "dry run " << dryRun;
    EXPECT_NE(err.str().find("ordalo-cli: Schreibfehler"), std::string::npos) << err.str();
    // The real run may have moved the file before the output failed, so the test asks only that
    // nothing was lost, not that nothing changed.
    ExpectNothingLost(before, TakeSnapshot(dir.path()));
  }
}

namespace {

// Makes a comparison independent of the order in which the files are told. The order is by bytes,
// so a list compared with the result has to be sorted in the same way.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The system's wording differs between platforms, so expected texts are built with the same
// function the program's platform layer offers instead of being written out.
std::string SystemText(std::errc reason) {
  return platform::ReasonText(std::make_error_code(reason));
}

// Runs ordalo-cli --yes on the view of the file system and the tag reader given, and checks
// that nothing was lost.
CliRun RunChecked(CliOptions options, const TempDir& dir, FileOps& ops, TagReader& tag,
                  bool errIsTerminal = false) {
  options.directory = dir.str();
  options.assumeYes = true;
  std::istringstream in;
  std::ostringstream out, err;
  const Snapshot before = TakeSnapshot(dir.path());
  const int status = RunCliWithin(options, {in, out, err, false, errIsTerminal}, ops, tag);
  ExpectNothingLost(before, TakeSnapshot(dir.path()));
  return {status, out.str(), err.str()};
}

// A directory with one file of each outcome of a real run: moved, no name, a file of the same
// name in its folder, a folder whose name a file holds, and a move that fails as on a full disk.
CliRun RunOverEveryOutcome(const CliOptions& options, bool errIsTerminal) {
  TempDir dir;
  WriteMp3(dir / "Abba - Waterloo.mp3", 300);
  WriteMp3(dir / "Solo.mp3", 301);
  fs::create_directory(dir / "Queen");
  WriteMp3(dir / "Queen" / "Queen - One.mp3", 302);
  WriteMp3(dir / "Queen - One.mp3", 303);
  WriteFile(dir / "Block", "a file where the folder would be");
  WriteMp3(dir / "Block - x.mp3", 304);
  WriteMp3(dir / "Full - x.mp3", 305);
  FaultyOps ops;
  ops.failFor = {"Full - x.mp3"};
  TagReader tag;
  return RunChecked(options, dir, ops, tag, errIsTerminal);
}

}  // namespace

// Each file that could not be moved is told on standard error with its reason, whatever the
// options; -v adds a line for each other file, -q leaves out all but the errors, --json puts
// objects on standard output instead of the German text. The run ends with status 3.
TEST(RunCli, TellsEachFileThatStaysAndEndsWithStatusThree) {
  const std::string moved = R"("Abba - Waterloo.mp3" -> "Abba)" + Sep() + "\"";
  const std::string noName = R"("Solo.mp3" bleibt: kein Ordnername)";
  // Written in sorted order, as SortedLines returns it: the digit comes before the "S", although
  // the program prints the lines the other way round. That is why summary[0] is the line expected
  // last.
  const std::vector<std::string> summary = {
      "4 Dateien konnten nicht sortiert werden.",
      "Sortiervorgang abgeschlossen. 1 Dateien von insgesammt 5 sortiert, "};
  const std::vector<std::string> errors = {
      R"(ordalo-cli: "Block - x.mp3" bleibt: Ordner kann nicht angelegt werden: )" +
          SystemText(std::errc::not_a_directory) + R"( ("Block)" + Sep() + "\")",
      R"(ordalo-cli: "Full - x.mp3" bleibt: Verschieben nicht möglich: )" +
          SystemText(std::errc::no_space_on_device) + R"( ("Full)" + Sep() + "\")",
      R"(ordalo-cli: "Queen - One.mp3" bleibt: im Ordner liegt schon eine Datei dieses )"
      R"(Namens ("Queen)" +
          Sep() + "\")",
  };
  const std::string movedJson =
      R"({"file": "Abba - Waterloo.mp3", "folder": "Abba", "outcome": "moved", "reason": null})";
  const std::string noNameJson =
      R"({"file": "Solo.mp3", "folder": null, "outcome": "no-name", "reason": null})";
  const std::vector<std::string> failedJson = {
      R"({"file": "Block - x.mp3", "folder": "Block", "outcome": "folder-blocked", "reason": )" +
          JsonString(SystemText(std::errc::not_a_directory)) + "}",
      R"({"file": "Full - x.mp3", "folder": "Full", "outcome": "move-failed", "reason": )" +
          JsonString(SystemText(std::errc::no_space_on_device)) + "}",
      R"({"file": "Queen - One.mp3", "folder": "Queen", "outcome": "target-exists", )"
      R"("reason": null})",
  };
  // Five files lie directly in the directory; the one already in "Queen" and the file "Block" do
  // not count. Four stay, but only three of them are errors, since "Solo.mp3" has no folder name
  // and stays by rule.
  const std::string summaryJson = R"({"summary": {"files": 5, "sorted": 1, "notSorted": 4}})";
  // Takes the first list by value, so the shared lists stay as they are, and sorts the result to
  // match SortedLines.
  const auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
  };
  struct Case {
    const char* name;
    bool verbose, quiet, json, errIsTerminal;
    std::vector<std::string> out;
    std::string lastOut;  // the line that must come last
  };
  // --json already tells each file, so adding -v changes nothing, while -q leaves only the failed
  // files and drops the summary object too. The -q row runs with standard error as a terminal: as
  // the errors are compared whole, a progress bar would make it fail.
  const std::vector<Case> cases = {
      {"plain", false, false, false, false, summary, summary[0]},
      {"-v", true, false, false, false, join({moved, noName}, summary), summary[0]},
      {"-q on a terminal", false, true, false, true, {}, ""},
      {"--json", false, false, true, false, join({movedJson, noNameJson, summaryJson}, failedJson),
       summaryJson},
      {"--json -v", true, false, true, false,
       join({movedJson, noNameJson, summaryJson}, failedJson), summaryJson},
      {"--json -q", false, true, true, false, join({}, failedJson), ""},
  };
  for (const auto& c : cases) {
    CliOptions options;
    options.verbose = c.verbose;
    options.quiet = c.quiet;
    options.json = c.json;
    const CliRun run = RunOverEveryOutcome(options, c.errIsTerminal);
    EXPECT_EQ(run.status, 3) << c.name;
    EXPECT_EQ(SortedLines(run.out), c.out) << c.name << "\n" << run.out;
    EXPECT_EQ(SortedLines(run.err), errors) << c.name << "\n" << run.err;
    // The sorted comparison above cannot see the order, so the place of the summary at the end is
    // checked on its own.
    if (!c.lastOut.empty()) {
      EXPECT_TRUE(run.out.ends_with(c.lastOut + "\n")) << c.name << "\n" << run.out;
    }
  }
}

// Status 3 is for a file the run meant to move and could not; one without a name stays by rule,
// and a dry run changes nothing, so nothing in it failed.
TEST(RunCli, StatusThreeOnlyWhenAFileCouldNotBeMoved) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&, FaultyOps&)> make;
    bool dryRun;
    int status;
    bool toldOnStandardError;
  };
  const auto targetExists = [](const TempDir& dir, FaultyOps&) {
    fs::create_directory(dir / "Abba");
    WriteMp3(dir / "Abba" / "Abba - Waterloo.mp3", 400);
    WriteMp3(dir / "Abba - Waterloo.mp3", 300);
  };
  const std::vector<Case> cases = {
      {"only files without a name",
       [](const TempDir& dir, FaultyOps&) {
         WriteMp3(dir / "Solo.mp3", 300);
         WriteMp3(dir / "-.mp3", 301);
         WriteMp3(dir / "Queen - One.mp3", 302);
       },
       false, 0, false},
      {"a file of the same name in the folder", targetExists, false, 3, true},
      {"the same, in a dry run", targetExists, true, 0, false},
      {"a move that fails",
       [](const TempDir& dir, FaultyOps& ops) {
         WriteMp3(dir / "Solo.mp3", 300);
         WriteMp3(dir / "Abba - Waterloo.mp3", 301);
         WriteMp3(dir / "Queen - One.mp3", 302);
         ops.failFor = {"Queen - One.mp3"};
         ops.reason = std::make_error_code(std::errc::read_only_file_system);
       },
       false, 3, true},
      {"a folder whose name a file holds",
       [](const TempDir& dir, FaultyOps&) {
         WriteFile(dir / "Abba", "");
         WriteMp3(dir / "Abba - Waterloo.mp3", 300);
       },
       false, 3, true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    FaultyOps ops;
    c.make(dir, ops);
    DryRunFileOps dryRunOps;
    TagReader tag;
    CliOptions options;
    options.dryRun = c.dryRun;
    const CliRun run =
        RunChecked(options, dir, c.dryRun ? static_cast<FileOps&>(dryRunOps) : ops, tag);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.err.find(" bleibt: ") != std::string::npos, c.toldOnStandardError)
        << c.name << "\n"
        << run.err;
  }
}

// A file that cannot be opened or read stays, and the run goes on to status 3: its line on
// standard error names the system's reason; with --json its object says "read-error" with it.
TEST(RunCli, AReadErrorKeepsTheSystemsReason) {
  struct Case {
    FaultyTag::Fault fault;
    std::errc reason;
  };
  for (const Case c : {Case{FaultyTag::Fault::Open, std::errc::permission_denied},
                       Case{FaultyTag::Fault::FailedRead, std::errc::io_error}}) {
    for (const bool json : {false, true}) {
      TempDir dir;
      WriteMp3(dir / "a.mp3", 300);
      SystemFileOps ops;
      FaultyTag tag;
      tag.fault = c.fault;
      tag.reason = std::make_error_code(c.reason);
      CliOptions options;
      options.mode = SortMode::Artist;
      options.json = json;
      const CliRun run = RunChecked(options, dir, ops, tag);
      EXPECT_EQ(run.status, 3);
      EXPECT_EQ(run.err, "ordalo-cli: \"a.mp3\" bleibt: kann nicht gelesen werden: " +
                             SystemText(c.reason) + "\n");
      EXPECT_EQ(run.out,
                json ? R"({"file": "a.mp3", "folder": null, "outcome": "read-error", "reason": )" +
                           JsonString(SystemText(c.reason)) + "}\n" +
                           R"({"summary": {"files": 1, "sorted": 0, "notSorted": 1}})" + "\n"
                     : "Sortiervorgang abgeschlossen. 0 Dateien von insgesammt 1 sortiert, \n"
                       "1 Dateien konnten nicht sortiert werden.\n");
      EXPECT_TRUE(fs::exists(dir / "a.mp3"));
    }
  }
}

// Errors found before the run are objects with --json as well.
TEST(RunCli, ErrorsBeforeTheRunAreJsonObjectsToo) {
  TempDir dir;
  WriteMp3(dir / "Abba - Waterloo.mp3", 300);
  CliOptions options = Options(dir);
  options.json = true;
  // Neither --yes nor a terminal is given, so the run refuses before it touches a file. No system
  // error is behind this, hence the null reason, while the missing directory below brings the
  // system's own text.
  const CliRun refused = RunWith(options, "", false);
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(refused.out.starts_with(R"({"error": {"message": "keine Rückfrage möglich, )"))
      << refused.out;
  EXPECT_TRUE(refused.out.ends_with(R"(, "reason": null, "status": 2}})"
                                    "\n"))
      << refused.out;

  // A control character reaches JSON escaped; Windows holds none in a name.
  options.directory += kWindows ? "/nowhere" : "/nowhere\x01";
  options.assumeYes = true;
  const CliRun missing = RunWith(options, "", false);
  EXPECT_EQ(missing.status, 2);
  // The expected message is built from the directory's raw name, so its control character has to
  // be escaped once, by JsonString, and not as terminal text before that.
  EXPECT_EQ(missing.out,
            R"({"error": {"message": )" +
                JsonString("Verzeichnis \"" + options.directory + "\" nicht gefunden") +
                R"(, "reason": )" + JsonString(SystemText(std::errc::no_such_file_or_directory)) +
                R"(, "status": 2}})" + "\n");
  EXPECT_TRUE(fs::exists(dir / "Abba - Waterloo.mp3"));
}

namespace {

// A journal whose disk fills up after a few writes.
class FillingJournal : public RunJournal {
 public:
  int writesLeft = 6;  // the header, three folders' notes, a batch and its outcomes

 protected:
  std::error_code Append(std::string_view bytes) override {
    if (writesLeft-- <= 0) return std::make_error_code(std::errc::no_space_on_device);
    return RunJournal::Append(bytes);
  }
};

CliRun UndoWith(const TempDir& dir, bool dryRun) {
  CliOptions options = Options(dir);
  options.action = CliAction::Undo;
  options.assumeYes = true;
  options.dryRun = dryRun;
  return RunWith(options, "", false);
}

}  // namespace

// The exit statuses of the journal's endings: a journal failing mid-run ends the run with 1; a
// dry-run undo predicts and exits 0 whatever would stay; the real undo exits 3 when a file
// stays, or when the journal is damaged.
TEST(RunCli, TheJournalsEndingsHaveTheirExitStatuses) {
  TempDir dir;
  for (int i = 0; i < 100; ++i)
    WriteMp3(dir / ("Band" + std::to_string(i % 3) + " - " + std::to_string(i) + ".mp3"), 200);
  const Snapshot before = TakeSnapshot(dir.path());
  CliOptions options = Options(dir);
  options.assumeYes = true;
  {
    // The run's file operations hold its folders, which Windows would then not remove.
    std::istringstream in;
    std::ostringstream out, err;
    SystemFileOps ops;
    TagReader tag;
    FillingJournal journal;
    const ScopedHangLimit limit(kHangSeconds);
    EXPECT_EQ(SortCommand(options, {in, out, err, false, false}, ops, tag, nullptr, &journal), 1);
    EXPECT_NE(err.str().find("kann nicht weitergeschrieben werden"), std::string::npos)
        << err.str();
  }

  // A name taken since the run: predicted 0, done 3.
  std::string first;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
    if (entry.is_regular_file() && entry.path().parent_path() != dir.path())
      first = entry.path().filename().string();
  ASSERT_FALSE(first.empty()) << "the run moved nothing";
  WriteFile(dir / first, "in the way");
  EXPECT_EQ(UndoWith(dir, true).status, 0);
  const CliRun undo = UndoWith(dir, false);
  EXPECT_EQ(undo.status, 3) << undo.err;
  // The journal that failed has no end record: the undo tells that the run was cut off.
  EXPECT_NE(undo.out.find("Das Protokoll endet ohne Abschluss: der Sortiervorgang wurde "
                          "unterbrochen."),
            std::string::npos)
      << undo.out;
  fs::remove(dir / first);
  const CliRun again = UndoWith(dir, false);
  EXPECT_EQ(again.status, 0) << again.err << again.out;
  ExpectNothingLost(before, TakeSnapshot(dir.path()));

  // A damaged journal: the undo tells it and ends with 3; its dry run with 0.
  options.assumeYes = true;
  ASSERT_EQ(RunWith(options, "", false).status, 0);
  fs::path latest;
  for (const auto& entry : fs::directory_iterator(JournalDirectory()))
    if (entry.path().extension() == ".journal" && entry.path() > latest) latest = entry.path();
  std::string bytes = ReadFile(latest);
  bytes[bytes.size() / 2] ^= 0x40;
  WriteFile(latest, bytes);
  EXPECT_EQ(UndoWith(dir, true).status, 0);
  const CliRun damaged = UndoWith(dir, false);
  EXPECT_EQ(damaged.status, 3) << damaged.err;
  EXPECT_NE(damaged.err.find("beschädigt"), std::string::npos) << damaged.err;
  EXPECT_NE(damaged.out.find("Wegen der Beschädigung des Protokolls"), std::string::npos)
      << damaged.out;
}

// Another program (another run in the same directory) takes files away before their turns: they
// are gone, told once in the summary and never as errors, and the run ends with 0.
TEST(RunCli, FilesTakenAwayBeforeTheirTurnsAreGoneOnceInTheSummary) {
  TempDir dir, elsewhere;
  for (const char* name : {"Abba - Waterloo.mp3", "Toto - Africa.mp3", "Yes - Owner.mp3"})
    WriteMp3(dir / name, 300);
  // Takes a file away at the run's look at it, as a second run that moved it first would.
  class TakingOps : public SystemFileOps {
   public:
    TakingOps(const TempDir& from, const TempDir& to) : from_(from), to_(to) {}
    platform::EntryKind LookAt(const std::string& name,
                               platform::FileIdentity* identity) const override {
      if (name != "Abba - Waterloo.mp3" && taken_.insert(name).second)
        fs::rename(from_ / name, to_ / name);
      return SystemFileOps::LookAt(name, identity);
    }

   private:
    const TempDir& from_;
    const TempDir& to_;
    mutable std::set<std::string> taken_;
  } ops(dir, elsewhere);
  CliOptions options = Options(dir);
  options.assumeYes = true;
  options.journal = false;
  std::istringstream in;
  std::ostringstream out, err;
  TagReader tag;
  const ScopedHangLimit limit(kHangSeconds);
  EXPECT_EQ(SortCommand(options, {in, out, err, false, false}, ops, tag), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_NE(out.str().find("\n2 Dateien waren zu ihrer Zeit nicht mehr da, ein anderes Programm "
                           "hat sie fortbewegt.\n"),
            std::string::npos)
      << out.str();
  EXPECT_TRUE(fs::exists(dir / "Abba" / "Abba - Waterloo.mp3"));
  EXPECT_TRUE(fs::exists(elsewhere / "Toto - Africa.mp3"));
}
