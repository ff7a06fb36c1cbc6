// SPDX-License-Identifier: MIT
// Songs of every format in one folder, and the files that belong to them: which files a run
// takes as songs, what moves with a song, what stays and why, that the dry run predicts it, that
// the journal takes it all back, and that the counts stay counts of songs.
#include <gtest/gtest.h>

#include "FormatBuilders.h"
#include "Id3v2Builder.h"
#include "Journal.h"
#include "SortSandbox.h"
#include "Undo.h"

using namespace testing_files;

namespace {

// Builds small songs in memory, writes them to the sandbox's music folder, sorts them and compares
// the resulting tree, the counts and the reports. Id3 gives the AIFF, DSF, MP3 and AAC files their
// tag, while the other formats get theirs from their own builders. The formats are tested in
// artist mode, where the tags decide, and the companions by file name, where plain bytes are
// enough for a song. Each companion case runs dry first and then for real over the same files, and
// the last test follows a journaled run with its undo.
std::string Id3(const std::string& artist) {
  Id3v2Tag tag{.version = 3};
  tag.frames.push_back(Artist(3, TextFrameData(TextEncoding::Utf16, {artist})));
  return tag.Bytes();
}

// Adds a folder of fourteen files, thirteen of them songs, to the sandbox. Each test writes it
// anew, since a run moves files.
class MixedFolder : public SortSandbox {
 protected:
  // One song of each format, each tagged with an artist of its own format's name.
  void WriteSongs() {
    // Split in two because a hex escape takes in every hex digit that follows it: written in one
    // piece, the A of "ART" would become part of the escape.
    const std::string art =
        "\xA9"
        "ART";
    // The artist becomes the folder, so the tree after a run shows whose tags were read; the two
    // Ogg codecs share one. The field names come in different letter case, and "e.M4A" has its
    // extension in capitals, so neither may depend on case.
    const std::vector<std::pair<std::string, std::string>> songs = {
        {"a.flac", FlacFile({{"ARTIST", "Flac"}})},
        {"b.ogg", OggFile(OggCodec::Vorbis, {{"artist", "Ogg"}})},
        {"c.spx", OggFile(OggCodec::Speex, {{"ARTIST", "Ogg"}})},
        {"d.opus", OggFile(OggCodec::Opus, {{"ARTIST", "Opus"}})},
        {"e.M4A", Mp4File({{art, "Mp4"}})},
        {"f.wma", AsfFile(&kWma, {})},
        {"g.ape", ApeFamilyFile(ApeFamily::MonkeysAudio, {{"Artist", "Ape"}})},
        {"h.wv", ApeFamilyFile(ApeFamily::WavPack, {{"Artist", "Wv"}})},
        {"i.mpc", ApeFamilyFile(ApeFamily::Musepack, {{"Artist", "Mpc"}})},
        {"j.aif", AiffFile(Id3("Aiff"))},
        {"k.wav", WavFile("", {{"IART", "Wav"}})},
        {"l.dsf", DsfFile(Id3("Dsf"))},
        {"m.mp3", Id3("Mp3") + std::string(300, '\0')},
        {"n.aac", Id3("Aac")},  // no format a run sorts
    };
    for (const auto& [name, bytes] : songs) WriteFile(music / name, bytes);
  }
  // A named object because AsfFile is given its address, which a temporary could not offer.
  static inline const std::string kWma = "Wma";
};

TEST_F(MixedFolder, EveryFormatChosenIsSortedByItsOwnTagsAndNoOtherFileIsTouched) {
  WriteSongs();
  auto fe = FrontEnd(SortMode::Artist);
  fe.formats = FormatSet::All();
  const RunResult result = RunChecked(fe);
  // Thirteen of the fourteen files: n.aac is no song at all, so it is missing from this count and
  // from the unsorted ones too.
  EXPECT_EQ(result.fileCount, 13);
  EXPECT_EQ(result.notSortedCount, 0);
  // "n.aac" is the only path without a folder. It comes last because capitals sort before small
  // letters.
  EXPECT_EQ(Files(), (std::vector<std::string>{"Aiff/j.aif", "Ape/g.ape", "Dsf/l.dsf",
                                               "Flac/a.flac", "Mp3/m.mp3", "Mp4/e.M4A", "Mpc/i.mpc",
                                               "Ogg/b.ogg", "Ogg/c.spx", "Opus/d.opus", "Wav/k.wav",
                                               "Wma/f.wma", "Wv/h.wv", "n.aac"}));
  // Twelve names for thirteen songs, since Vorbis and Speex both go by "ogg".
  EXPECT_EQ(fe.questions.at(0),
            "Wollen Sie alle Musikdateien (mp3, flac, ogg, opus, mp4, wma, ape, wv, mpc, aiff, "
            "wav, dsf) im Ordner \"" +
                music.string() + "\" sortieren ?");
}

TEST_F(MixedFolder, OnlyTheFormatsChosenAreSongs) {
  WriteSongs();
  auto fe = FrontEnd(SortMode::Artist);
  fe.formats = *ParseFormatList("flac,opus");
  const RunResult result = RunChecked(fe);
  EXPECT_EQ(result.fileCount, 2);
  const auto files = Files();
  // A path with a slash lies in a folder, so two files were moved and the other twelve are still
  // where they were written.
  EXPECT_EQ(std::count_if(files.begin(), files.end(),
                          [](const std::string& f) { return f.find('/') != std::string::npos; }),
            2);
  // The window's runs, and ordalo-cli without --formats, sort the MP3s alone, as before.
  auto mp3 = FrontEnd(SortMode::Artist);
  // The same folder again with the default formats: the first run left m.mp3 alone, so it is there
  // to be counted.
  EXPECT_EQ(RunChecked(mp3).fileCount, 1);
}

TEST_F(MixedFolder, ADamagedSongStaysWithItsReasonAndTheRunGoesOn) {
  // Begins as a FLAC file does and then breaks off, so reading its tags runs past the end.
  WriteFile(music / "Abba - Broken.flac", "fLaC\x84\x00\xFF\xFF");
  // Intact but without tags. Artist mode does not fall back on the "Abba" in the name, so the song
  // gets no folder, an outcome distinct from a read error.
  WriteFile(music / "Abba - Fine.flac", FlacFile({}));
  auto fe = FrontEnd(SortMode::Artist);
  fe.formats = FormatSet::Of(AudioFormat::Flac);
  const RunResult result = RunChecked(fe);
  EXPECT_EQ(result.end, RunEnd::Finished);
  ASSERT_EQ(fe.reports.size(), 2u);
  // The reports are told apart by their path, so the test does not rest on their order.
  for (const FileReport& r : fe.reports) {
    if (r.path.ends_with("Broken.flac")) {
      EXPECT_EQ(r.outcome, FileOutcome::ReadError);
      EXPECT_EQ(r.reason, make_error_code(TagDamage::PastTheEnd));
    } else {
      EXPECT_EQ(r.outcome, FileOutcome::NoFolderName);
    }
  }
}

// One folder before and after a run. The name in what also becomes the test's name, so it has to
// be made of letters and digits alone. The last two fields have defaults that suit most cases, and
// only a case that differs writes them out.
struct CompanionCase {
  std::string what;
  std::vector<std::string> files;     // in the chosen directory; "Abba/x" inside a folder there
  std::vector<std::string> expected;  // the tree after the run
  std::vector<std::pair<std::string, FileOutcome>> told;  // the companions told, in order
  int songs = 1;
  bool companions = true;
};

// googletest finds this overload by the argument's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const CompanionCase& c, std::ostream* os) {
  *os << c.what;
}

class Companions : public SortSandbox, public testing::WithParamInterface<CompanionCase> {};

TEST_P(Companions, MoveWithTheirSongAndNeverReplaceAFile) {
  const CompanionCase& c = GetParam();
  for (const std::string& file : c.files) {
    // Makes "Abba" for a file listed inside it, before the run. For a file without a folder the
    // parent is the music folder itself, which is left as it is.
    fs::create_directories((music / Utf8Path(file)).parent_path());
    // A "._" twin may end in .mp3 without being a song, so it is written as plain bytes like the
    // others. Those bytes contain the file's own name, so no two of them are alike.
    if (file.ends_with(".mp3") && !file.starts_with("._"))
      Mp3(file);
    else
      WriteFile(music / Utf8Path(file), "bytes of " + file);
  }
  // The dry run predicts what the run does, and changes nothing.
  const Snapshot before = TakeSnapshot(music);
  // The dry run has to go first: the real one moves the files, and a prediction after it would
  // start from another tree.
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    auto fe = FrontEnd(SortMode::FileName);
    fe.companions = c.companions;
    fe.formats = FormatSet::All();
    DryRunFileOps dry;
    TagReader tag;
    const RunResult result = dryRun ? RunSort(fe, dry, tag) : RunChecked(fe);
    ASSERT_EQ(result.end, RunEnd::Finished);
    if (dryRun) {
      EXPECT_EQ(TakeSnapshot(music), before);
    }
    EXPECT_EQ(result.fileCount, c.songs) << "the counts are counts of songs";
    // Puts the companions of all songs into one list, in the order of the reports. A companion
    // told twice, or under two songs, would make it longer than expected.
    std::vector<std::pair<std::string, FileOutcome>> told;
    for (const FileReport& r : fe.reports)
      for (const CompanionReport& companion : r.companions)
        told.emplace_back(companion.name, companion.outcome);
    EXPECT_EQ(told, c.told);
  }
  // Checked after the loop, when the real run has moved the files.
  EXPECT_EQ(Files(), c.expected);
}

// The cases fix what belongs to a song. The name in front of the extension has to match in its
// letter case, the extension need not: "Abba - SOS.CUE" moves along, "abba - sos.lrc" does not.
// "Abba - SOS.mp3.lrc" stays too, since its name without .lrc is not the song's. A taken name
// holds back the companion alone, while the song still moves. Where an MP3 and a FLAC share one
// .lrc, it is told once, though two songs are counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, Companions,
    testing::Values(
        CompanionCase{"LyricsCueSheetAndTwin",
                      {"Abba - SOS.flac", "Abba - SOS.lrc", "Abba - SOS.CUE", "._Abba - SOS.flac"},
                      {"Abba/._Abba - SOS.flac", "Abba/Abba - SOS.CUE", "Abba/Abba - SOS.flac",
                       "Abba/Abba - SOS.lrc"},
                      {{"Abba - SOS.lrc", FileOutcome::Moved},
                       {"Abba - SOS.CUE", FileOutcome::Moved},
                       {"._Abba - SOS.flac", FileOutcome::Moved}}},
        CompanionCase{"ACompanionWhoseNameIsTakenStays",
                      {"Abba - SOS.mp3", "Abba - SOS.lrc", "Abba/Abba - SOS.lrc"},
                      {"Abba - SOS.lrc", "Abba/Abba - SOS.lrc", "Abba/Abba - SOS.mp3"},
                      {{"Abba - SOS.lrc", FileOutcome::TargetExists}}},
        CompanionCase{
            "ATwinWithoutItsSongIsNoSongAndStays",
            {"._Abba - SOS.mp3", "._Abba - Fernando.mp3", "Abba - Fernando.mp3"},
            {"._Abba - SOS.mp3", "Abba/._Abba - Fernando.mp3", "Abba/Abba - Fernando.mp3"},
            {{"._Abba - Fernando.mp3", FileOutcome::Moved}}},
        CompanionCase{"ASongThatStaysKeepsItsCompanions",
                      {"Waterloo.mp3", "Waterloo.lrc", "._Waterloo.mp3"},
                      {"._Waterloo.mp3", "Waterloo.lrc", "Waterloo.mp3"},
                      {}},
        CompanionCase{"OtherNamesAndExtensionsDoNotBelong",
                      {"Abba - SOS.mp3", "Abba - SOS.mp3.lrc", "Abba - SOS.txt", "abba - sos.lrc",
                       "Abba - SOS.lrc.bak"},
                      {"Abba - SOS.lrc.bak", "Abba - SOS.mp3.lrc", "Abba - SOS.txt",
                       "Abba/Abba - SOS.mp3", "abba - sos.lrc"},
                      {}},
        CompanionCase{"WithoutCompanionsTheyStay",
                      {"Abba - SOS.mp3", "Abba - SOS.lrc", "._Abba - SOS.mp3"},
                      {"._Abba - SOS.mp3", "Abba - SOS.lrc", "Abba/Abba - SOS.mp3"},
                      {},
                      1,
                      false},
        CompanionCase{"ANameTwoSongsShareGoesWithTheFirst",
                      {"Abba - SOS.mp3", "Abba - SOS.flac", "Abba - SOS.lrc"},
                      {"Abba/Abba - SOS.flac", "Abba/Abba - SOS.lrc", "Abba/Abba - SOS.mp3"},
                      {{"Abba - SOS.lrc", FileOutcome::Moved}},
                      2}),
    [](const auto& info) { return info.param.what; });

// The journal notes each companion's move as any other, so that the undo takes it back.
TEST_F(SortSandbox, TheUndoTakesCompanionsBackWithTheirSong) {
  Mp3("Abba - SOS.mp3");
  WriteFile(music / "Abba - SOS.lrc", "lyrics");
  WriteFile(music / "._Abba - SOS.mp3", "twin");
  // Holds the three files in their first places, to compare with after the undo.
  const Snapshot before = TakeSnapshot(music);
  {
    // The scope ends the run's objects before the undo starts; the undo works from what the
    // journal wrote, not from them.
    auto fe = FrontEnd(SortMode::FileName);
    SystemFileOps ops;
    RunJournal journal;
    TagReader tag;
    ASSERT_EQ(RunSort(fe, ops, tag, kAutomaticJobs, &journal).end, RunEnd::Finished);
    // Closed explicitly, so that the record is complete before it is read back.
    journal.Close();
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"Abba/._Abba - SOS.mp3", "Abba/Abba - SOS.lrc",
                                               "Abba/Abba - SOS.mp3"}));
  // Agrees to the undo and ignores what it is told, since the test looks only at the result and
  // the tree.
  struct Recording : UndoFrontEnd {
    bool ConfirmUndo(const JournalHeader&, std::size_t) override { return true; }
    void JournalDamaged(const std::string&, std::size_t) override {}
    void FileDone(const UndoReport&) override {}
  } fe;
  const UndoResult undone = UndoLatestRun(fe, music.string(), false);
  // The undo counts files, not songs: one song and two companions make 3, where the sort counts a
  // single song.
  EXPECT_EQ(undone.back, 3);
  // Compares the files with those from before the run; the list below then proves that each is
  // back under its old name, outside "Abba".
  ExpectNothingLost(before, TakeSnapshot(music));
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"._Abba - SOS.mp3", "Abba - SOS.lrc", "Abba - SOS.mp3"}));
}

}  // namespace
