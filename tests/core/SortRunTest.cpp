// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "FaultyOps.h"
#include "Id3v2Builder.h"
#include "NamingRules.h"
#include "PathRules.h"
#include "ScanDirectory.h"
#include "SortSandbox.h"

using namespace testing_files;

namespace {

// The run's own behaviour: questions, summary, progress, options and passes, and the dry run.
// What stands in a file's way and hostile names have tables of their own in the fault tests.
using SortRunTest = SortSandbox;

TEST_F(SortRunTest, FileNameModeSortsAndCountsWhatHasNoDash) {
  Mp3("abba - waterloo.mp3");
  Mp3("Abba -Mamma Mia.mp3");
  Mp3("Waterloo.mp3");
  auto fe = FrontEnd(SortMode::FileName);
  const RunResult result = RunChecked(fe);

  EXPECT_EQ(result.end, RunEnd::Finished);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Abba/Abba -Mamma Mia.mp3",
                                               "Abba/abba - waterloo.mp3", "Waterloo.mp3"}));
  EXPECT_EQ(fe.messages[0],
            "Sortiervorgang abgeschlossen. 2 Dateien von insgesammt 3 sortiert, \r\n"
            "1 Dateien konnten nicht sortiert werden.");
  EXPECT_EQ(fe.questions, (std::vector<std::string>{"Wollen Sie alle *.mp3 Dateien im Ordner \"" +
                                                        music.string() + "\" sortieren ?",
                                                    "Der Sortiervorgang ist mit dem Programm nicht "
                                                    "rückgängig zu machen !\r\nFortfahren ?"}));
  EXPECT_EQ(fe.progressMax, 3);
  EXPECT_EQ(fe.positionsSeenAtEvents, (std::vector<int>{1, 2, 3}));
}

// However the directory is written, the run sorts inside it, and the question shows it as typed,
// without the quotes a path copied from a file manager comes in (the question puts its own).
struct Spelling {
  const char* what;
  std::string (*spell)(const std::string& directory);
};

void PrintTo(const Spelling& s, std::ostream* os) {
  *os << s.what;
}

class DirectorySpelling : public SortSandbox, public testing::WithParamInterface<Spelling> {};

TEST_P(DirectorySpelling, SortsInsideTheDirectory) {
  Mp3("Abba - Waterloo.mp3");
  auto fe = FrontEnd(SortMode::FileName);
  fe.directory = GetParam().spell(fe.directory);
  RunChecked(fe);
  EXPECT_EQ(Files(), std::vector<std::string>{"Abba/Abba - Waterloo.mp3"});
  EXPECT_NE(fe.questions.at(0).find('"' + UnquotedPath(fe.directory) + '"'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, DirectorySpelling,
    testing::Values(
        Spelling{"as it is", [](const std::string& d) { return d; }},
        Spelling{"with a final separator", [](const std::string& d) { return d + kPathSeparator; }},
        Spelling{"with a final slash", [](const std::string& d) { return d + "/"; }},
        Spelling{"in double quotes", [](const std::string& d) { return '"' + d + '"'; }},
        Spelling{"in double quotes with blanks around",
                 [](const std::string& d) { return " \"" + d + "\" "; }},
        // "/" typed by a Windows user separates the parts too.
        Spelling{"with slashes only",
                 [](const std::string& d) {
                   std::string typed = d + "/";
                   std::replace(typed.begin(), typed.end(), '\\', '/');
                   return typed;
                 }}),
    [](const auto& info) { return Identifier(info.param.what); });

#ifdef _WIN32
// A drive's root is a directory like any other, written "C:\" or "C:/". A dry run over the root
// of the sandbox's own drive lists it and changes nothing; where a file can be put there for a
// moment, it shows the paths the run builds from the root.
TEST(DriveRoot, IsADirectoryLikeAnyOther) {
  TempDir sandbox;
  const std::string drive = sandbox.path().root_name().string();
  const std::string sandboxName = sandbox.path().filename().string();
  const std::string probe = "Ordalo Probe " + sandboxName.substr(sandboxName.rfind('-') + 1);
  const std::string name = probe + " - x.mp3";
  WriteMp3(sandbox / name, 300);
  std::error_code refused;
  fs::rename(sandbox / name, fs::path(drive + "\\") / name, refused);
  for (const std::string& typed : {drive + "\\", drive + "/"}) {
    ScriptedFrontEnd fe(typed, SortMode::FileName, true);
    DryRunFileOps ops;
    TagReader tag;
    const RunResult result = RunSort(fe, ops, tag);
    EXPECT_EQ(result.end, RunEnd::Finished) << typed << ": " << result.error;
    const auto ours = std::find_if(fe.reports.begin(), fe.reports.end(),
                                   [&](const FileReport& r) { return r.path.ends_with(name); });
    if (refused) continue;
    ASSERT_NE(ours, fe.reports.end()) << typed;
    EXPECT_EQ(ours->path, typed + name) << typed;
    EXPECT_EQ(ours->outcome, FileOutcome::Moved) << typed;
    EXPECT_EQ(ours->folder, probe) << typed;
  }
  if (!refused) fs::remove(fs::path(drive + "\\") / name);
}

// "C:" alone is the current folder of drive C, as Windows reads it everywhere, not the drive's
// root; "C:name" is a folder in it. Files are named from the text after the drive's colon.
TEST_F(SortRunTest, ADriveWithoutSeparatorIsItsCurrentFolder) {
  Mp3("Abba - Waterloo.mp3");
  Mp3("Queen - One.mp3");
  const std::string drive = music.root_name().string();
  const struct {
    fs::path current;
    std::string typed;
  } cases[] = {{music, drive}, {sandbox.path(), drive + music.filename().string()}};
  for (const auto& c : cases) {
    const fs::path before = fs::current_path();
    fs::current_path(c.current);
    auto fe = FrontEnd(SortMode::FileName);
    fe.directory = c.typed;
    const RunResult result = RunChecked(fe);
    fs::current_path(before);
    EXPECT_EQ(result.end, RunEnd::Finished) << c.typed << ": " << result.error;
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"Abba/Abba - Waterloo.mp3", "Queen/Queen - One.mp3"}))
        << c.typed;
    for (const FileReport& r : fe.reports)
      EXPECT_TRUE(r.path.starts_with(WithFinalSeparator(c.typed))) << r.path;
    for (const std::string& file : Files())
      fs::rename(music / file, music / fs::path(file).filename());
  }
}
#endif

// A directory whose own name holds umlauts: the run opens and sorts it in every mode. (Paths
// longer than 260 characters have a test of their own, through the seam.)
struct ChosenDirectoryCase {
  const char* what;
  std::vector<std::string> parts;  // below the sandbox
};

void PrintTo(const ChosenDirectoryCase& c, std::ostream* os) {
  *os << c.what;
}

class ChosenDirectory : public SortSandbox,
                        public testing::WithParamInterface<ChosenDirectoryCase> {};

TEST_P(ChosenDirectory, IsSortedInEveryMode) {
  fs::path chosen = sandbox.path();
  for (const auto& part : GetParam().parts) chosen /= Utf8Path(part);
  music = chosen;
  for (const SortMode mode : kEveryMode) {
    fs::create_directories(chosen);
    Mp3("\xC3\x84rzte - Junge.mp3", "\xC4rzte", "jazz ist anders");
    Mp3("Solo.mp3");
    auto fe = FrontEnd(mode);
    const RunResult result = RunChecked(fe);
    EXPECT_EQ(result.fileCount, 2) << ModeName(mode);
    EXPECT_EQ(result.notSortedCount, 1) << ModeName(mode);
    const std::string folder = mode == SortMode::Album ? "Jazz Ist Anders" : "\xC3\x84rzte";
    EXPECT_TRUE(fs::exists(chosen / Utf8Path(folder) / Utf8Path("\xC3\x84rzte - Junge.mp3")))
        << ModeName(mode);
    fs::remove_all(chosen);
  }
}

INSTANTIATE_TEST_SUITE_P(Directories, ChosenDirectory,
                         testing::Values(ChosenDirectoryCase{"umlauts in its name",
                                                             {"H\xC3\xB6r-St\xC3\xBC"
                                                              "cke"}},
                                         ChosenDirectoryCase{"umlauts on the way to it",
                                                             {"\xC3\x9C"
                                                              "ber",
                                                              "M\xC3\xA4use - Alle"}}),
                         [](const auto& info) { return Identifier(info.param.what); });

TEST_F(SortRunTest, CapitaliseOffKeepsTheCase) {
  Mp3("abba - waterloo.mp3");
  auto fe = FrontEnd(SortMode::FileName, false);
  RunChecked(fe);
  EXPECT_EQ(Files(), std::vector<std::string>{"abba/abba - waterloo.mp3"});
}

TEST_F(SortRunTest, NoOnEitherQuestionOrAnEmptyFieldChangesNothing) {
  Mp3("Abba - Waterloo.mp3");
  for (int which = 0; which < 3; ++which) {
    auto fe = FrontEnd(SortMode::FileName);
    if (which == 0) fe.answerConfirmation = false;
    if (which == 1) fe.answerWarning = false;
    if (which == 2) fe.directory.clear();
    const RunResult result = RunChecked(fe);
    EXPECT_EQ(result.end, which == 2 ? RunEnd::NoDirectory : RunEnd::Declined);
    EXPECT_EQ(fe.questions.size(), static_cast<std::size_t>(which == 2 ? 0 : which + 1));
    EXPECT_TRUE(fe.messages.empty());
    EXPECT_EQ(fe.progressMax, -1);
    EXPECT_EQ(Files(), std::vector<std::string>{"Abba - Waterloo.mp3"});
  }
}

TEST_F(SortRunTest, EmptyAndMissingDirectoriesReportNothingSorted) {
  for (const fs::path& dir : {music, music / "missing"}) {
    auto fe = FrontEnd(SortMode::Artist);
    fe.directory = dir.string();
    RunChecked(fe);
    EXPECT_EQ(fe.messages.at(0),
              "Sortiervorgang abgeschlossen. 0 Dateien von insgesammt 0 sortiert, \r\n"
              "0 Dateien konnten nicht sortiert werden.");
  }
  EXPECT_TRUE(fs::is_empty(music));
}

TEST_F(SortRunTest, OnlyRegularMp3FilesAtTheTopAreTouched) {
  Mp3("Abba - Waterloo.mp3");
  Mp3("Queen - Bohemian.MP3");  // the pattern ignores case
  Mp3(".Hidden - Track.mp3");   // hidden files match
  Mp3("Abba - Notes.txt");
  Mp3("Abba - Old.mp3.bak");
  fs::create_directory(music / "Sub");
  WriteMp3(music / "Sub" / "Abba - Deep.mp3", 300);
  fs::create_directory(music / "Abba - Folder.mp3");
  WriteMp3(music / "Abba - Folder.mp3" / "inner.mp3", 300);
#ifndef _WIN32  // Windows has no FIFOs, and a link needs a privilege there
  ASSERT_EQ(::mkfifo((music / "Pipe - Line.mp3").c_str(), 0644), 0);
  fs::create_symlink(music / "gone", music / "Dangling - Link.mp3");
  fs::create_directory_symlink(music / "Sub", music / "Dir - Link.mp3");
#endif

  auto fe = FrontEnd(SortMode::FileName);
  const RunResult result = RunChecked(fe);
  EXPECT_EQ(result.fileCount, 3);
  EXPECT_EQ(result.notSortedCount, 0);
  EXPECT_EQ(Files(), (std::vector<std::string>{
                         ".Hidden/.Hidden - Track.mp3", "Abba - Folder.mp3/inner.mp3",
                         "Abba - Notes.txt", "Abba - Old.mp3.bak", "Abba/Abba - Waterloo.mp3",
                         "Queen/Queen - Bohemian.MP3", "Sub/Abba - Deep.mp3"}));
#ifndef _WIN32
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(music / "Pipe - Line.mp3")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(music / "Dangling - Link.mp3")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(music / "Dir - Link.mp3")));
#endif
}

TEST_F(SortRunTest, ASecondRunFindsOnlyWhatIsLeft) {
  Mp3("Abba - Waterloo.mp3");
  Mp3("NoDash.mp3");
  auto first = FrontEnd(SortMode::FileName);
  RunChecked(first);
  auto second = FrontEnd(SortMode::FileName);
  const RunResult result = RunChecked(second);
  EXPECT_EQ(result.fileCount, 1);
  EXPECT_EQ(result.notSortedCount, 1);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Abba/Abba - Waterloo.mp3", "NoDash.mp3"}));
}

TEST_F(SortRunTest, DashFirstNamesStayAndCountAsNotSorted) {
  Mp3("- Intro.mp3");
  Mp3("   - Outro.mp3");
  Mp3("X - One Letter.mp3");
  auto fe = FrontEnd(SortMode::FileName);
  const RunResult result = RunChecked(fe);
  EXPECT_EQ(result.notSortedCount, 2);
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"   - Outro.mp3", "- Intro.mp3", "X/X - One Letter.mp3"}));
}

TEST_F(SortRunTest, CaseVariantsShareOneFolder) {
  fs::create_directory(music / "abba");
  Mp3("ABBA - Waterloo.mp3");
  Mp3("Abba - Mamma Mia.mp3");
  Mp3("queen - One.mp3");
  Mp3("QUEEN - Two.mp3");
  auto fe = FrontEnd(SortMode::FileName, false);
  RunChecked(fe);
  const auto files = Files();
  EXPECT_EQ(std::count_if(files.begin(), files.end(),
                          [](const std::string& f) { return f.starts_with("abba/"); }),
            2);
  std::set<std::string> folders;
  for (const auto& f : files) folders.insert(f.substr(0, f.find('/')));
  EXPECT_EQ(folders.size(), 2u) << "one folder for abba, one for queen";
}

// Folder names match under Unicode case folding and the composed form, whichever way the name
// came: a folder that is there, a file name (as macOS writes names, decomposed) or a tag.
struct ReuseCase {
  const char* what;
  std::string existing;  // a folder already there; empty for none
  std::string fileName;
  std::string artist;  // the tag, for the artist mode; empty: the file-name mode
  std::string folder;  // where the file lies afterwards
};

void PrintTo(const ReuseCase& c, std::ostream* os) {
  *os << c.what;
}

class FolderReuse : public SortSandbox, public testing::WithParamInterface<ReuseCase> {};

TEST_P(FolderReuse, OneFolderForEverySpellingOfAName) {
  const ReuseCase& c = GetParam();
  if (!c.existing.empty()) fs::create_directory(music / Utf8Path(c.existing));
  Mp3(c.fileName, c.artist);
  auto fe = FrontEnd(c.artist.empty() ? SortMode::FileName : SortMode::Artist, false);
  const RunResult result = RunChecked(fe);
  EXPECT_EQ(result.notSortedCount, 0);
  EXPECT_EQ(Files(), std::vector<std::string>{c.folder + "/" + c.fileName});
}

// "ä" composed is C3 A4, "Ä" is C3 84; decomposed, "a" or "A" and then CC 88.
INSTANTIATE_TEST_SUITE_P(
    Spellings, FolderReuse,
    testing::Values(ReuseCase{"lower-case umlaut folder, upper-case file name", "\xC3\xA4rzte",
                              "\xC3\x84RZTE - Live.mp3", "", "\xC3\xA4rzte"},
                    ReuseCase{"upper-case umlaut folder, lower-case tag", "\xC3\x84rzte", "x.mp3",
                              "\xC3\xA4rzte", "\xC3\x84rzte"},
                    ReuseCase{"decomposed folder, composed tag", "Bjo\xCC\x88rk", "x.mp3",
                              "Bj\xC3\xB6rk", "Bjo\xCC\x88rk"},
                    ReuseCase{"composed folder, decomposed file name", "Bj\xC3\xB6rk",
                              "Bjo\xCC\x88rk - Joga.mp3", "", "Bj\xC3\xB6rk"},
                    ReuseCase{"a new folder is made composed", "", "Bjo\xCC\x88rk - Joga.mp3", "",
                              "Bj\xC3\xB6rk"}),
    [](const auto& info) { return Identifier(info.param.what); });

class TooSmallForATrailer : public SortSandbox, public testing::WithParamInterface<int> {};

// A file of at most 128 bytes has no room for an ID3v1 trailer, and is sorted by the ID3v2 tag
// at its start all the same, read at its turn or ahead of it.
TEST_P(TooSmallForATrailer, IsSortedByItsId3v2Tag) {
  const std::string id3v2 =
      Id3v2Tag{.frames = {Artist(3, TextFrameData(TextEncoding::Latin1, {"Abba"}))}}.Bytes();
  std::vector<std::string> expected = {"Empty.mp3"};
  WriteFile(music / "Empty.mp3", "");
  for (const std::size_t body : {std::size_t{0}, std::size_t{60}, 128 - id3v2.size()}) {
    const std::string name = "Tiny " + std::to_string(body) + ".mp3";
    WriteMp3(music / name, body, nullptr, id3v2);
    expected.push_back("Abba/" + name);
  }
  std::sort(expected.begin(), expected.end());
  jobs = GetParam();
  auto fe = FrontEnd(SortMode::Artist);
  const RunResult outcome = RunChecked(fe);
  EXPECT_EQ(outcome.end, RunEnd::Finished) << outcome.error;
  EXPECT_EQ(Files(), expected);
}

INSTANTIATE_TEST_SUITE_P(Jobs, TooSmallForATrailer, testing::Values(1, 2),
                         [](const auto& info) { return std::to_string(info.param) + "Jobs"; });

TEST_F(SortRunTest, AlbumModeUsesTheAlbum) {
  Mp3("a.mp3", "Abba", "gold greatest hits");
  Mp3("b.mp3", "Abba", "");
  auto fe = FrontEnd(SortMode::Album);
  const RunResult result = RunChecked(fe);
  EXPECT_EQ(result.notSortedCount, 1);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Gold Greatest Hits/a.mp3", "b.mp3"}));
}

// A file that cannot be opened stays where it is with the system's reason, counted as not
// sorted, and the files after it are sorted as ever.
TEST_F(SortRunTest, AnUnreadableFileStaysAndTheRunGoesOn) {
  Mp3("a.mp3", "Abba");
  Mp3("b.mp3", "Queen");
  Mp3("c.mp3", "Toto");
  // The directory lists in no fixed order: fail whichever file comes second.
  const FileList order = ListingOrder();
  ASSERT_EQ(order.size(), 3u);
  tag.fault = FaultyTag::Fault::Open;
  tag.faultAt = 1;
  auto fe = FrontEnd(SortMode::Artist);
  const RunResult result = RunChecked(fe);
  EXPECT_EQ(result.end, RunEnd::Finished);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.notSortedCount, 1);
  ASSERT_EQ(fe.reports.size(), 3u);
  EXPECT_EQ(fe.reports[1].outcome, FileOutcome::ReadError);
  EXPECT_EQ(fe.reports[1].reason, std::errc::permission_denied);
  EXPECT_EQ(fe.messages, (std::vector<std::string>{SummaryText(3, 1)}));
  EXPECT_FALSE(fs::exists(order[0]));
  EXPECT_TRUE(fs::exists(order[1]));
  EXPECT_FALSE(fs::exists(order[2]));
}

TEST(ErrorDisplayText, AppendsAFullStopAfterCharactersThatSortAfterIt) {
  EXPECT_EQ(ErrorDisplayText("Stream-Read-Fehler"), "Stream-Read-Fehler.");
  EXPECT_EQ(ErrorDisplayText("done."), "done.");
  EXPECT_EQ(ErrorDisplayText("what!"), "what!");  // "!" sorts before "."
  EXPECT_EQ(ErrorDisplayText(""), "");
}

TEST_F(SortRunTest, AFailedMoveCountsAsNotSortedAndTheRunGoesOn) {
  for (int i = 0; i < 5; ++i) Mp3("Band" + std::to_string(i) + " - Song.mp3");
  FaultyOps ops;
  ops.failMove = 2;
  auto fe = FrontEnd(SortMode::FileName);
  const RunResult result = RunChecked(fe, ops);
  EXPECT_EQ(result.notSortedCount, 1);
  EXPECT_EQ(fe.reports.at(2).outcome, FileOutcome::MoveFailed);
  EXPECT_EQ(fe.reports.at(2).reason, std::errc::no_space_on_device) << "the system's reason";
  EXPECT_TRUE(fs::exists(fe.reports.at(2).path));
  EXPECT_EQ(fe.reports.at(4).outcome, FileOutcome::Moved);
  EXPECT_FALSE(fe.reports.at(4).reason);
  EXPECT_FALSE(fs::exists(music / fe.reports.at(2).folder)) << "made for nothing, so gone";
}

// Another program takes a file away after the listing: it is gone, no failure of the run.
TEST_F(SortRunTest, AFileGoneBeforeItsTurnIsGone) {
  Mp3("Abba - One.mp3");
  Mp3("Toto - Two.mp3");
  const FileList order = ListingOrder();
  auto fe = FrontEnd(SortMode::FileName);
  fe.onEvents = [&](int position) {
    if (position == 1) fs::remove(order[1]);
  };
  const RunResult result = RunChecked(fe);
  EXPECT_EQ(result.notSortedCount, 1);
  ASSERT_EQ(fe.reports.size(), 2u);
  EXPECT_EQ(fe.reports[1].outcome, FileOutcome::Gone);
  EXPECT_FALSE(fe.reports[1].reason);
}

// A folder the run made stays only when a file went into it.
TEST_F(SortRunTest, AFolderMadeForAFailedMoveGoesAgainUnlessAnotherFileUsedIt) {
  Mp3("Abba - One.mp3");
  Mp3("Abba - Two.mp3");
  Mp3("Toto - Three.mp3");
  fs::create_directory(music / "Queen");
  Mp3("Queen - Four.mp3");
  FaultyOps ops;
  ops.failFor = {"Abba - One.mp3", "Toto - Three.mp3", "Queen - Four.mp3"};
  auto fe = FrontEnd(SortMode::FileName);
  const RunResult result = RunChecked(fe, ops);
  EXPECT_EQ(result.notSortedCount, 3);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Abba - One.mp3", "Abba/Abba - Two.mp3",
                                               "Queen - Four.mp3", "Toto - Three.mp3"}));
  EXPECT_TRUE(fs::is_directory(music / "Queen")) << "a folder the run did not make stays";
  EXPECT_FALSE(fs::exists(music / "Toto"));
}

// A link written relative to where it lies would point elsewhere from inside a folder, so it
// stays and counts as not sorted; a link with an absolute target moves like a file.
TEST_F(SortRunTest, RelativeLinksStayAndAbsoluteLinksMove) {
  if (kWindows)
    GTEST_SKIP() << "a symbolic link on Windows needs a privilege that a user's run lacks, and "
                    "wine shows Unix links as what they point to";
  const fs::path elsewhere = sandbox / "elsewhere";
  fs::create_directory(elsewhere);
  WriteMp3(elsewhere / "target.mp3", 300);
  WriteMp3(music / "beside.bin", 300);
  fs::create_symlink("beside.bin", music / "Near - Relative.mp3");
  fs::create_symlink("../elsewhere/target.mp3", music / "Up - Relative.mp3");
  fs::create_symlink(elsewhere / "target.mp3", music / "Far - Absolute.mp3");
  auto fe = FrontEnd(SortMode::FileName);
  const RunResult result = RunChecked(fe);
  EXPECT_EQ(result.fileCount, 3);
  EXPECT_EQ(result.notSortedCount, 2);
  for (const auto& r : fe.reports) {
    const bool relative = r.path.ends_with("Relative.mp3");
    EXPECT_EQ(r.outcome, relative ? FileOutcome::RelativeLink : FileOutcome::Moved) << r.path;
  }
  EXPECT_TRUE(fs::is_symlink(music / "Near - Relative.mp3"));
  EXPECT_TRUE(fs::is_symlink(music / "Up - Relative.mp3"));
  EXPECT_TRUE(fs::is_symlink(music / "Far" / "Far - Absolute.mp3"));
  EXPECT_EQ(ReadFile(music / "Far" / "Far - Absolute.mp3"), ReadFile(elsewhere / "target.mp3"));
}

TEST_F(SortRunTest, TheOptionIsReadForEachFile) {
  Mp3("abba - 1.mp3");
  Mp3("toto - 2.mp3");
  auto fe = FrontEnd(SortMode::FileName, false);
  fe.onEvents = [&](int position) { fe.capitalise = position == 2; };  // on for the second
  RunChecked(fe);
  ASSERT_EQ(fe.reports.size(), 2u);
  const auto firstLetter = [](const FileReport& r) {
    return fs::path(r.path).filename().string().substr(0, 4);
  };
  EXPECT_EQ(fe.reports[0].folder, firstLetter(fe.reports[0]));
  EXPECT_EQ(fe.reports[1].folder, CapitalizeWords(firstLetter(fe.reports[1])));
}

// A mode checked while a pass runs gets a pass of its own afterwards, over what is left: a
// file moved before is neither tried nor counted again, so the summary adds up.
TEST_F(SortRunTest, AModeCheckedDuringAPassSortsWhatIsLeftAndCountsEachFileOnce) {
  Mp3("a - 1.mp3", "x", "Gold");
  Mp3("nodash.mp3", "y", "Silver");
  auto fe = FrontEnd(SortMode::FileName);
  fe.onEvents = [&](int) { fe.mode = SortMode::Album; };  // checked while the file-name pass runs
  const RunResult result = RunChecked(fe);
  EXPECT_EQ(result.fileCount, 2);
  EXPECT_EQ(result.notSortedCount, 0);
  EXPECT_EQ(fe.reports.size(), 3u) << "the moved file is not tried again";
  EXPECT_EQ(Files(), (std::vector<std::string>{"A/a - 1.mp3", "Silver/nodash.mp3"}));
}

TEST_F(SortRunTest, StopEndsTheRunWithoutSummary) {
  for (int i = 0; i < 4; ++i) Mp3("Band" + std::to_string(i) + " - Song.mp3");
  auto fe = FrontEnd(SortMode::FileName);
  fe.onEvents = [&](int position) { fe.stop = position == 3; };
  const RunResult result = RunChecked(fe);
  EXPECT_EQ(result.end, RunEnd::Stopped);
  EXPECT_EQ(fe.reports.size(), 2u);
  EXPECT_TRUE(fe.messages.empty());
  EXPECT_FALSE(fe.progressVisible);
}

TEST_F(SortRunTest, ARunStartedInsideARunBreaksNothing) {
  for (int i = 0; i < 6; ++i)
    Mp3("Band" + std::to_string(i % 3) + " - Song" + std::to_string(i) + ".mp3");
  auto outer = FrontEnd(SortMode::FileName);
  auto inner = FrontEnd(SortMode::FileName, false);
  SystemFileOps ops, innerOps;  // each run holds its own directory open
  TagReader innerTag;
  outer.onEvents = [&](int position) {
    if (position == 2) RunSort(inner, innerOps, innerTag);
  };
  // The inner run moves files that the outer one then finds gone, which RunChecked would take
  // for the outer run's doing; so only the files themselves are checked.
  const Snapshot before = TakeSnapshot(sandbox.path());
  RunSort(outer, ops, tag);
  ExpectKeptInside(before, TakeSnapshot(sandbox.path()), Rel(music));
  EXPECT_EQ(inner.messages.size(), 1u);
  const auto files = Files();
  EXPECT_EQ(files.size(), 6u);
  for (const auto& f : files) EXPECT_NE(f.find('/'), std::string::npos) << f << " was not sorted";
}

// A directory for the dry run to predict, and the mode of both runs.
struct DryRunCase {
  const char* what;
  SortMode mode;
  void (*build)(const fs::path& dir);
};

void PrintTo(const DryRunCase& c, std::ostream* os) {
  *os << c.what;
}

const DryRunCase kDryRunCases[] = {
    {"collisions, case variants and a blocked name", SortMode::FileName,
     [](const fs::path& dir) {
       fs::create_directory(dir / "abba");
       fs::create_directory(dir / "Queen");
       WriteFile(dir / "Queen" / "Queen - One.mp3", "an older copy");
       WriteMp3(dir / "Queen - One.mp3", 300);      // collides with the file above
       WriteMp3(dir / "ABBA - Waterloo.mp3", 300);  // goes into the existing "abba"
       WriteMp3(dir / "Toto - Africa.mp3", 300);
       WriteMp3(dir / "toto - Rosanna.mp3", 300);  // same new folder, other case
       WriteMp3(dir / "Toto - Africa.mp3.mp3", 300);
       WriteFile(dir / "Blocked", "a file");
       WriteMp3(dir / "blocked - x.mp3", 300);
       WriteMp3(dir / "NoDash.mp3", 300);
     }},
    // A tag may name a folder after a file of the directory: once that file has moved, the
    // name is free and the folder can be made. Several pairs, since only a pair listed in
    // this order shows whether the dry run remembers what it moved away.
    {"a tag names a folder after a file that moved before", SortMode::Artist,
     [](const fs::path& dir) {
       for (int i = 0; i < 8; ++i) {
         const std::string first = "First" + std::to_string(i) + ".mp3";
         Id3v1 band{.artist = "Band"};
         WriteMp3(dir / first, 300, &band);
         Id3v1 named{.artist = first};
         WriteMp3(dir / ("second" + std::to_string(i) + ".mp3"), 300, &named);
       }
     }},
    // Names that Windows cannot hold are not sortable there, in the dry run as in the real one.
    {"device names from file names", SortMode::FileName,
     [](const fs::path& dir) {
       for (const char* name :
            {"con - a.mp3", "Lpt1 - b.mp3", "aux - c.mp3", "Nul  - d.mp3", "Abba - e.mp3"})
         WriteMp3(dir / name, 300);
     }},
    {"device names and control characters from tags", SortMode::Artist,
     [](const fs::path& dir) {
       const char* const artists[] = {"nul", "COM3.x", "a\x01z", "prn ", "Abba"};
       for (int i = 0; i < 5; ++i) {
         Id3v1 tag{.artist = artists[i]};
         WriteMp3(dir / (std::string("t") + std::to_string(i) + ".mp3"), 300, &tag);
       }
     }},
};

class DryRun : public SortSandbox, public testing::WithParamInterface<DryRunCase> {};

// The dry run goes first over the same directory, so both runs meet the same listing order.
TEST_P(DryRun, PredictsTheRealRunAndChangesNothing) {
  GetParam().build(music);
  auto dry = FrontEnd(GetParam().mode);
  DryRunFileOps dryOps;
  const Snapshot before = TakeSnapshot(sandbox.path());
  const EntryKinds entriesBefore = ListEntries(sandbox.path());
  RunSort(dry, dryOps, tag);
  EXPECT_EQ(TakeSnapshot(sandbox.path()), before);
  EXPECT_EQ(ListEntries(sandbox.path()), entriesBefore);

  auto real = FrontEnd(GetParam().mode);
  RunChecked(real);

  auto outcomes = [](const ScriptedFrontEnd& fe) {
    std::map<std::string, std::tuple<std::string, FileOutcome, std::error_code>> byName;
    for (const auto& r : fe.reports)
      byName[Utf8Path(r.path).filename().string()] = {r.folder, r.outcome, r.reason};
    return byName;
  };
  EXPECT_EQ(outcomes(dry), outcomes(real));
  EXPECT_EQ(dry.messages, real.messages);
}

INSTANTIATE_TEST_SUITE_P(Directories, DryRun, testing::ValuesIn(kDryRunCases),
                         [](const auto& info) { return Identifier(info.param.what); });

// What the dry run remembers of its own changes, in the order a run asks.
TEST(DryRunFileOps, AnswersAsTheFileSystemWouldAfterItsChanges) {
  TempDir dir;
  WriteMp3(dir / "a.mp3", 300);
  WriteMp3(dir / "b.mp3", 300);
  const Snapshot before = TakeSnapshot(dir.path());
  DryRunFileOps ops;
  ASSERT_FALSE(ops.OpenDirectory(dir.str()));
  ASSERT_EQ(ops.MakeFolder("Band"), MakeDirResult::Created);
  EXPECT_EQ(ops.MakeFolder("Band"), MakeDirResult::AlreadyDirectory);
  EXPECT_TRUE(ops.UseFolder("Band"));
  EXPECT_EQ(ops.MakeFolder("a.mp3"), MakeDirResult::Failed) << "a file holds the name";
  EXPECT_EQ(ops.FolderError(), std::errc::not_a_directory);
  EXPECT_FALSE(ops.UseFolder("a.mp3"));
  ASSERT_FALSE(ops.MoveIntoFolder("a.mp3", "Band"));
  EXPECT_EQ(ops.LookAt("a.mp3"), platform::EntryKind::Missing) << "a moved file is gone";
  EXPECT_EQ(ops.MoveIntoFolder("a.mp3", "Band"), std::errc::no_such_file_or_directory);
  ops.RemoveFolderIfEmpty("Band");
  EXPECT_EQ(ops.LookAt("Band"), platform::EntryKind::Directory) << "a file lies in it";
  EXPECT_EQ(ops.MakeFolder("a.mp3"), MakeDirResult::Created) << "the name is free again";
  ops.RemoveFolderIfEmpty("a.mp3");
  EXPECT_EQ(ops.LookAt("a.mp3"), platform::EntryKind::Missing) << "an empty folder goes again";
  EXPECT_EQ(TakeSnapshot(dir.path()), before) << "the dry run changed the disk";
  EXPECT_EQ(ListEntries(dir.path()).size(), 2u);
}

}  // namespace
