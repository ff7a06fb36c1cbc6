// SPDX-License-Identifier: MIT
// Which tag names the folder in the tag modes, over real files: the ID3v2 tag at the start
// first, the ID3v1 trailer when the ID3v2 field gives no name, and the trailer alone when the
// reader is told so.
#include <gtest/gtest.h>

#include <optional>

#include "Id3v2Builder.h"
#include "SortSandbox.h"

using namespace testing_files;

namespace {

// Runs a real sort over one file per case and checks the folder it lands in. A case holds up to
// two tags and the expected folder; small builders keep the table in Cases short, and the
// TagSource test writes x.mp3 from a case, sets the reader's ID3v2 switch, sorts and compares the
// resulting file list. The switch must be set before the run, because the tags are read during it.
struct SourceCase {
  std::string what;
  SortMode mode = SortMode::Artist;
  // No value means the file has no ID3v2 tag at all, which differs from a tag whose frame is
  // absent or empty; the table covers all three.
  std::optional<Id3v2Tag> id3v2;
  std::optional<Id3v1> id3v1;
  std::string folder;  // empty: the file stays
  bool id3v1Only = false;
};

void PrintTo(const SourceCase& c, std::ostream* os) {
  *os << c.what;
}

// Takes the frame builder as a function pointer, so Artist, Album and AlbumArtist share one
// helper. The 4 is the tag version: UTF-8 text exists only since ID3v2.4, which is why the UTF-16
// case builds its version 3 tag by hand.
Id3v2Frame Utf8(Id3v2Frame (*frame)(int, std::string), const std::string& text) {
  return frame(4, TextFrameData(TextEncoding::Utf8, {text}));
}

Id3v2Tag V2(std::vector<Id3v2Frame> frames) {
  return Id3v2Tag{.frames = std::move(frames), .padding = 64};
}

// The title "t" is no case's expected folder, so a mix-up of the fields would show.
Id3v1 V1(const std::string& artist, const std::string& album = "") {
  return Id3v1{.title = "t", .artist = artist, .album = album};
}

// SortSandbox is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in testing::Test a second time.
class TagSource : public SortSandbox, public testing::WithParamInterface<SourceCase> {};

TEST_P(TagSource, NamesTheFolder) {
  const SourceCase& c = GetParam();
  // A null pointer leaves the trailer out, and an empty string puts nothing before the body.
  WriteMp3(music / "x.mp3", 600, c.id3v1 ? &*c.id3v1 : nullptr, c.id3v2 ? c.id3v2->Bytes() : "");
  tag.SetReadsId3v2(!c.id3v1Only);
  auto fe = FrontEnd(c.mode);
  const RunResult outcome = RunChecked(fe);
  // The sandbox holds a single file, so the count is 1 when it stays and 0 when it moves.
  EXPECT_EQ(outcome.notSortedCount, c.folder.empty() ? 1 : 0);
  // Comparing the whole list also catches a file left behind or doubled; the file keeps its own
  // name inside the folder.
  EXPECT_EQ(Files(), std::vector<std::string>{c.folder.empty() ? "x.mp3" : c.folder + "/x.mp3"});
}

// At 61 characters this does not fit ID3v1, which would hold only "The Rise and Fall of Ziggy
// Sta", so the full folder name proves that the ID3v2 album was used.
const std::string kZiggy = "The Rise and Fall of Ziggy Stardust and the Spiders from Mars";
const std::string kKrug =
    "\xD0\x9C\xD0\xB8\xD1\x85\xD0\xB0\xD0\xB8\xD0\xBB \xD0\x9A\xD1\x80\xD1"
    "\x83\xD0\xB3";  // "Михаил Круг"
// The low byte of each UTF-16 unit: U+041C gives 0x1C and U+0438 gives "8". The literal is split
// because "8E08" would otherwise be read as more digits of the hex escape.
const std::string kKrugLowBytes =
    "\x1C"
    "8E08; \x1A@C3";  // the same as id3lib writes it into ID3v1
const std::string kLongName = [] {
  std::string name;
  for (int i = 0; i < 150; ++i) name += "\xC3\xA4";  // 300 bytes of "ä"
  return name;
}();

// Expected folders include the sort's own changes: words get a capital, so "the beatles" becomes
// "The Beatles", and the long name starts with "\xC3\x84", the capital "Ä". That name keeps 2 +
// 252 = 254 bytes, or 127 whole characters; one byte more would split the next. A case without a
// folder expects the file to stay.
std::vector<SourceCase> Cases() {
  return {
      {.what = "v2 only", .id3v2 = V2({Utf8(Artist, "the beatles")}), .folder = "The Beatles"},
      {.what = "v1 only", .id3v1 = V1("Beatles"), .folder = "Beatles"},
      {.what = "v2 and a stale v1: v2 wins",
       .id3v2 = V2({Utf8(Artist, "The Beatles")}),
       .id3v1 = V1("Beatles"),
       .folder = "The Beatles"},
      {.what = "v2 without the frame: v1",
       .id3v2 = V2({Utf8(Album, "Help")}),
       .id3v1 = V1("Beatles"),
       .folder = "Beatles"},
      {.what = "v2 frame empty: v1",
       .id3v2 = V2({Artist(4, "")}),
       .id3v1 = V1("Beatles"),
       .folder = "Beatles"},
      {.what = "v2 frame only forbidden characters: v1",
       .id3v2 = V2({Utf8(Artist, "/?* ")}),
       .id3v1 = V1("Beatles"),
       .folder = "Beatles"},
      {.what = "v2 frame only control characters and dots: v1",
       .id3v2 = V2({Utf8(Artist, "\x1B\x07..")}),
       .id3v1 = V1("Beatles"),
       .folder = "Beatles"},
      {.what = "v2 UTF-16 over the low bytes of Cyrillic in v1",
       .id3v2 = Id3v2Tag{.version = 3,
                         .frames = {Artist(3, TextFrameData(TextEncoding::Utf16, {kKrug}))}},
       .id3v1 = V1(kKrugLowBytes),
       .folder = kKrug},
      {.what = "v2 escape sequences are left out",
       .id3v2 = V2({Utf8(Artist, "\x1B]0;HACKED\x07\x1B[2J")}),
       .folder = "]0;HACKED[2J"},
      // A C1 control character: byte 0x81 of the code page is U+0081, as Windows reads it.
      {.what = "v1 C1 control character is left out",
       .id3v1 = V1("A\x81"
                   "B"),
       .folder = "AB"},
      {.what = "v2 C1 control character is left out",
       .id3v2 = V2({Utf8(Artist,
                         "A\xC2\x85"
                         "B\xC2\x9B"
                         "2J")}),
       .folder = "AB2J"},
      {.what = "v2 artist of 300 bytes is cut to whole characters",
       .id3v2 = V2({Utf8(Artist, kLongName)}),
       .folder = "\xC3\x84" + kLongName.substr(2, 252)},
      {.what = "neither gives a name",
       .id3v2 = V2({Utf8(Artist, "...")}),
       .id3v1 = V1(".."),
       .folder = ""},
      {.what = "v2 only, ID3v1 only asked", .id3v2 = V2({Utf8(Artist, "Abba")}), .id3v1Only = true},
      {.what = "v2 and a stale v1, ID3v1 only asked",
       .id3v2 = V2({Utf8(Artist, "The Beatles")}),
       .id3v1 = V1("Beatles"),
       .folder = "Beatles",
       .id3v1Only = true},
      {.what = "album: v2 longer than v1's 30 bytes",
       .mode = SortMode::Album,
       .id3v2 = V2({Utf8(Artist, "David Bowie"), Utf8(Album, kZiggy)}),
       .id3v1 = V1("David Bowie", kZiggy),
       .folder = "The Rise And Fall Of Ziggy Stardust And The Spiders From Mars"},
      {.what = "album: v2 without it, v1",
       .mode = SortMode::Album,
       .id3v2 = V2({Utf8(Artist, "David Bowie")}),
       .id3v1 = V1("David Bowie", "Low"),
       .folder = "Low"},
      {.what = "album artist: TPE2",
       .mode = SortMode::AlbumArtist,
       .id3v2 = V2({Utf8(Artist, "Abba feat. Queen"), Utf8(AlbumArtist, "various artists")}),
       .id3v1 = V1("Abba"),
       .folder = "Various Artists"},
      {.what = "album artist: without TPE2, the v2 artist",
       .mode = SortMode::AlbumArtist,
       .id3v2 = V2({Utf8(Artist, "Abba feat. Queen")}),
       .id3v1 = V1("Abba"),
       .folder = "Abba Feat. Queen"},
      {.what = "album artist: TPE2 only forbidden characters, no TPE1, the v1 artist",
       .mode = SortMode::AlbumArtist,
       .id3v2 = V2({Utf8(AlbumArtist, "///")}),
       .id3v1 = V1("Abba"),
       .folder = "Abba"},
      {.what = "album artist: v1 only, its artist",
       .mode = SortMode::AlbumArtist,
       .id3v1 = V1("Abba"),
       .folder = "Abba"},
      {.what = "album artist: ID3v1 only asked",
       .mode = SortMode::AlbumArtist,
       .id3v2 = V2({Utf8(AlbumArtist, "Various Artists")}),
       .id3v1 = V1("Abba"),
       .folder = "Abba",
       .id3v1Only = true},
  };
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique, so
// the descriptions pass through Identifier and must still differ after it.
INSTANTIATE_TEST_SUITE_P(Tags, TagSource, testing::ValuesIn(Cases()),
                         [](const auto& info) { return Identifier(info.param.what); });

}  // namespace
