// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>

#include "FaultyTag.h"
#include "Id3v2Builder.h"
#include "TagReader.h"
#include "TestFiles.h"

using namespace ordalo;
using namespace testing_files;

namespace {

// Reads ID3 tags at two levels and checks the result. The parser tests turn an in-memory Id3v1
// into bytes through Parse and compare the record's fields. The reader tests write files into a
// TempDir and call SetFilename, which reads the file at once, then look at validity, error text
// and both kinds of tag. Several tests reuse one reader, so the order of their calls matters: each
// read replaces the record, while the error text keeps the last failure. Two readers with built-in
// faults show what is left after an exception.
Id3v1Record Parse(const Id3v1& tag) {
  const auto bytes = tag.Bytes();
  return ParseTagBlock(bytes);
}

// Counts the zeros by length, since a literal holding them would end at the first one when turned
// into a string.
std::string Zeros(std::size_t n) {
  return std::string(n, '\0');
}

}  // namespace

// Blank padding makes this depend on trimming as well as on the field offsets: "ABBA" is followed
// by 26 blanks in its 30-byte field.
TEST(ParseTagBlock, SplitsTheTrailerIntoItsFields) {
  Id3v1 tag{.title = "Waterloo",
            .artist = "ABBA",
            .album = "Gold",
            .year = "1974",
            .comment = "Eurovision",
            .genre = 13,
            .pad = ' '};
  const Id3v1Record rec = Parse(tag);
  EXPECT_EQ(rec.header, "TAG");
  EXPECT_EQ(rec.title, "Waterloo");
  EXPECT_EQ(rec.artist, "ABBA");
  EXPECT_EQ(rec.album, "Gold");
  EXPECT_EQ(rec.year, "1974");
  EXPECT_EQ(rec.comment, "Eurovision");
  EXPECT_EQ(rec.genre, 13);
}

struct TrimCase {
  const char* what;
  std::string stored;    // the 30 title bytes as stored
  std::string expected;  // the title as read
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes.
void PrintTo(const TrimCase& c, std::ostream* os) {
  *os << c.what;
}

class TitleTrimming : public testing::TestWithParam<TrimCase> {};

TEST_P(TitleTrimming, TrimsOnlyBlanksAtTheVeryEnd) {
  Id3v1 tag{.title = GetParam().stored};
  // str() brings the length into the comparison, so zeros kept at the end count: "Waterloo" and 22
  // zeros must come back as 30 bytes.
  EXPECT_EQ(Parse(tag).title.str(), GetParam().expected) << GetParam().what;
}

// Each stored title is exactly 30 bytes, so it fills the field. Trimming runs from the end and
// stops at the first byte that is no blank: of 8 letters, a zero and 21 blanks, 9 bytes remain,
// while blanks followed by zeros are never reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleTrimming,
    testing::Values(TrimCase{"zero padding stays", "Waterloo" + Zeros(22), "Waterloo" + Zeros(22)},
                    TrimCase{"blank padding goes", "Waterloo" + std::string(22, ' '), "Waterloo"},
                    TrimCase{"blanks after a zero go, the zero stays",
                             "Waterloo" + Zeros(1) + std::string(21, ' '), "Waterloo" + Zeros(1)},
                    TrimCase{"blanks before zeros stay", "Waterloo  " + Zeros(20),
                             "Waterloo  " + Zeros(20)},
                    TrimCase{"all blanks", std::string(30, ' '), ""},
                    TrimCase{"high bytes kept as they are", "Die \xC4rzte" + std::string(21, ' '),
                             "Die \xC4rzte"}));

TEST(ParseTagBlock, TrimsYearAndCommentButKeepsZerosInside) {
  // The explicit length 3 carries the zero and the "b" into the comment; from the bare literal
  // only "a" would arrive.
  Id3v1 tag{.year = "19 ", .comment = std::string("a\0b", 3), .pad = ' '};
  const Id3v1Record rec = Parse(tag);
  EXPECT_EQ(rec.year, "19");
  EXPECT_EQ(rec.comment.str(), std::string("a\0b", 3));
}

TEST(TrimTrailingSpaces, StopsAtAnythingButABlank) {
  // Of the 7 bytes the last two blanks go and the tab stops the trimming, so the leading blank and
  // the one after the zero stay: 5 bytes.
  std::string text = std::string(" a\0 \t  ", 7);
  TrimTrailingSpaces(text);
  EXPECT_EQ(text, std::string(" a\0 \t", 5));
}

TEST(TagReader, ConstructorValues) {
  TagReader tag;
  // Genre 0 marks a reader that has read nothing yet; a failed read leaves 12 instead.
  EXPECT_EQ(tag.GenreID(), 0);
  EXPECT_FALSE(tag.Valid());
  EXPECT_TRUE(tag.Error().empty());
  EXPECT_TRUE(tag.Title().empty());
  EXPECT_TRUE(tag.Filename().empty());
}

struct ReadCase {
  const char* name;
  // Bytes before the trailer, so a tagged file is bodySize + 128 bytes long.
  std::size_t bodySize;
  bool withTag;
  bool valid;
  const char* error;
  const char* header;
  const char* title;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name << " with " << c.bodySize << " bytes" << (c.withTag ? " and a tag" : "");
}

class ReadTagFromFile : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadTagFromFile, ReportsWhatTheFileHolds) {
  const ReadCase& c = GetParam();
  TempDir dir;
  Id3v1 tag{.title = "Waterloo", .artist = "ABBA", .genre = 1};
  WriteMp3(dir / c.name, c.bodySize, c.withTag ? &tag : nullptr);
  TagReader reader;
  // Setting the name does the reading; there is no separate call for it.
  reader.SetFilename((dir / c.name).string());
  EXPECT_EQ(reader.Valid(), c.valid);
  EXPECT_EQ(reader.Error(), c.error);
  EXPECT_EQ(reader.Record().header, c.header);
  EXPECT_EQ(reader.Title(), c.title);
  // The file's tag has genre 1, so 12 can only come from the reader's own value for a file without
  // a usable tag.
  EXPECT_EQ(reader.GenreID(), c.valid ? 1 : 12);
  if (!c.valid) {
    EXPECT_TRUE(reader.Artist().empty());
    EXPECT_TRUE(reader.Album().empty());
  } else {
    EXPECT_EQ(reader.Artist(), "ABBA");
  }
}

// A file must be longer than the trailer: 1 + 128 bytes pass, while 128 are refused although the
// tag is whole. A file of sufficient size without a tag still gets the header "TAG" and its file
// name as title, cut to 30 characters, which ends the long name at "indeed w".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTagFromFile,
    testing::Values(
        ReadCase{"Abba - Waterloo.mp3", 1000, true, true, "", "TAG", "Waterloo"},
        ReadCase{"Abba - Waterloo.mp3", 1, true, true, "", "TAG", "Waterloo"},      // 129 bytes
        ReadCase{"Abba - Waterloo.mp3", 0, true, false, kErrFileTooSmall, "", ""},  // 128
        ReadCase{"tiny.mp3", 5, false, false, kErrFileTooSmall, "", ""},
        ReadCase{"Abba - Waterloo.mp3", 500, false, false, kErrNoTag, "TAG", "Abba - Waterloo.mp3"},
        ReadCase{"A very long file name indeed without a tag.mp3", 500, false, false, kErrNoTag,
                 "TAG", "A very long file name indeed w"}));

TEST(TagReader, LowerCaseTagMarkerCountsAsAbsent) {
  TempDir dir;
  // The artist is really in the file, so an empty one below shows that nothing is taken over
  // unless the marker matches in case too.
  Id3v1 tag{.header = "tag", .artist = "ABBA"};
  WriteMp3(dir / "x.mp3", 300, &tag);
  TagReader reader;
  reader.SetFilename((dir / "x.mp3").string());
  EXPECT_FALSE(reader.Valid());
  EXPECT_EQ(reader.Error(), kErrNoTag);
  EXPECT_TRUE(reader.Artist().empty());
}

TEST(TagReader, AMissingFileOrADirectoryIsNoTagWithItsReason) {
  TempDir dir;
  TagReader reader;
  // A directory exists but gets the same error text as a missing file, and neither raises an
  // exception.
  for (const fs::path& path : {dir / "gone.mp3", dir.path()}) {
    reader.SetFilename(path.string());
    EXPECT_FALSE(reader.Valid()) << path;
    EXPECT_EQ(reader.Error(), kErrFileMissing) << path;
    EXPECT_EQ(reader.GenreID(), 12) << path;
  }
}

TEST(TagReader, SameNameTwiceReadsTwiceAndErrorSurvivesASuccess) {
  TempDir dir;
  Id3v1 tag{.artist = "ABBA"};
  WriteMp3(dir / "a.mp3", 200, &tag);
  TagReader reader;
  reader.SetFilename((dir / "missing.mp3").string());
  reader.SetFilename((dir / "a.mp3").string());
  EXPECT_TRUE(reader.Valid());
  EXPECT_EQ(reader.Error(), kErrFileMissing);  // only ever written on failure

  // Path and file size are the same as before, so only a real second read can find the new artist.
  Id3v1 other{.artist = "Queen"};
  WriteMp3(dir / "a.mp3", 200, &other);
  reader.SetFilename((dir / "a.mp3").string());
  EXPECT_EQ(reader.Artist(), "Queen");
}

TEST(TagReader, PlatformErrorsLeaveTheReadWithClearedRecordAndClosedFile) {
  TempDir dir;
  Id3v1 tag{.artist = "ABBA"};
  WriteMp3(dir / "a.mp3", 200, &tag);
  const std::string path = (dir / "a.mp3").string();

  FaultyTag reader;
  reader.SetFilename(path);
  // A good read first fills the record with "ABBA"; otherwise the empty fields after the fault
  // would prove nothing.
  ASSERT_TRUE(reader.Valid());

  reader.fault = FaultyTag::Fault::Open;
  try {
    reader.SetFilename(path);
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()), "Datei " + path + " kann nicht geöffnet werden");
    EXPECT_EQ(e.Reason(), std::errc::permission_denied);
  }
  EXPECT_FALSE(reader.Valid());
  EXPECT_TRUE(reader.Artist().empty());
  EXPECT_EQ(reader.GenreID(), 12);
  // The new name is kept even though opening failed.
  EXPECT_EQ(reader.Filename(), path);

  reader.fault = FaultyTag::Fault::ShortRead;
  try {
    reader.SetFilename(path);
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Stream-Read-Fehler");
    EXPECT_FALSE(e.Reason()) << "a file that came back short gave no reason of the system's";
  }
  reader.fault = FaultyTag::Fault::FailedRead;
  reader.reason = std::make_error_code(std::errc::io_error);
  try {
    reader.SetFilename(path);
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Stream-Read-Fehler");
    EXPECT_EQ(e.Reason(), std::errc::io_error);
  }
  // The exception leaves SetFilename in the middle of a read, so the handle has to be closed on
  // that way out too.
  EXPECT_FALSE(IsStillOpen(reader.lastHandle)) << "the file was left open";
  EXPECT_TRUE(reader.Error().empty());  // a raised error leaves Error unchanged
}

TEST(TagReader, ReadsTheId3v2TagInTheSameOpenAndClearsItAtEveryRead) {
  TempDir dir;
  // The trailer's artist differs from the ID3v2 one, so each check shows which tag a value came
  // from.
  const Id3v1 stale{.artist = "Beatles"};
  const std::string id3v2 =
      Id3v2Tag{.frames = {Artist(4, TextFrameData(TextEncoding::Utf8, {"The Beatles"}))}}.Bytes();
  WriteMp3(dir / "both.mp3", 300, &stale, id3v2);
  WriteMp3(dir / "v2.mp3", 300, nullptr, id3v2);
  WriteMp3(dir / "v1.mp3", 300, &stale);

  FaultyTag reader;
  reader.SetFilename((dir / "both.mp3").string());
  // One open has to serve both the start and the end of the file.
  EXPECT_EQ(reader.opens, 1);
  EXPECT_TRUE(reader.Valid());
  EXPECT_EQ(reader.Artist(), "Beatles");  // the ID3v1 fields are the trailer's, as ever
  EXPECT_TRUE(reader.HasId3v2());
  EXPECT_EQ(reader.Id3v2().artist, "The Beatles");

  // Read between two files with an ID3v2 tag, this one shows that the earlier tag does not linger.
  reader.SetFilename((dir / "v1.mp3").string());
  EXPECT_FALSE(reader.HasId3v2());
  EXPECT_EQ(reader.Id3v2().artist, "");

  reader.SetFilename((dir / "v2.mp3").string());  // no trailer: an error, and still the tag
  EXPECT_FALSE(reader.Valid());
  EXPECT_EQ(reader.Error(), kErrNoTag);
  EXPECT_EQ(reader.Id3v2().artist, "The Beatles");

  // Too small for a trailer, and still read for its ID3v2 tag.
  WriteMp3(dir / "tiny.mp3", 10, nullptr, id3v2);
  // Guards the test's own premise: if the ID3v2 bytes grew past this size, the file would no
  // longer take the too-small path.
  ASSERT_LE(fs::file_size(dir / "tiny.mp3"), kTagSize);
  reader.SetFilename((dir / "tiny.mp3").string());
  EXPECT_FALSE(reader.Valid());
  EXPECT_EQ(reader.Error(), kErrFileTooSmall);
  EXPECT_TRUE(reader.HasId3v2());
  EXPECT_EQ(reader.Id3v2().artist, "The Beatles");

  // The reader still holds the ID3v2 tag of tiny.mp3, so the next read must clear it even with
  // ID3v2 reading switched off.
  reader.SetReadsId3v2(false);
  reader.SetFilename((dir / "both.mp3").string());
  EXPECT_TRUE(reader.Valid());
  EXPECT_FALSE(reader.HasId3v2());
  EXPECT_EQ(reader.Id3v2().artist, "");
}

// Fails the reads at a file's start, where only the ID3v2 tag is looked for.
class FailingAtTheStart : public TagReader {
 protected:
  long long ReadAt(const platform::ReadFile& file, unsigned char* buffer, std::size_t count,
                   long long offset, std::error_code& error) override {
    // The trailer of a file with a body lies at a higher offset and goes through to the real read;
    // only offset 0 fails.
    if (offset != 0) return TagReader::ReadAt(file, buffer, count, offset, error);
    error = std::make_error_code(std::errc::io_error);
    return -1;
  }
};

TEST(TagReader, AFailedId3v2ReadRaisesTheTrailersReadError) {
  TempDir dir;
  const Id3v1 tag{.artist = "Beatles"};
  WriteMp3(dir / "a.mp3", 300, &tag, Id3v2Tag{.frames = {Artist(4, "\0Abba")}}.Bytes());
  FailingAtTheStart reader;
  try {
    reader.SetFilename((dir / "a.mp3").string());
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Reason(), std::errc::io_error);
  }
  // The trailer itself is readable, yet a failure at the start makes the whole read invalid.
  EXPECT_FALSE(reader.Valid());
  EXPECT_FALSE(reader.HasId3v2());
  EXPECT_EQ(reader.Id3v2().artist, "");
}

TEST(TagReader, ReadsTheTagOfAFileOfTwoGibibytesOrMore) {
  TempDir dir;
  const auto path = dir / "big.mp3";
  Id3v1 tag{.artist = "Big Band"};
  const auto block = tag.Bytes();
  {
    std::ofstream(path, std::ios::binary).put('x');
    // With the 128 tag bytes appended, the file is 2^31 + 4096 bytes long and the trailer starts
    // at 2147487616, beyond what a signed 32-bit offset can hold (2147483647).
    fs::resize_file(path, (std::uintmax_t{1} << 31) + 4096 - 128);  // sparse where it can be
    // Append mode puts the tag behind the resized end; opening for plain output would empty the
    // file.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(block.data()), block.size());
    // A full disk shows up here instead of as a missing tag below. The block's end then closes the
    // stream before the reader opens the file.
    ASSERT_TRUE(out.flush());
  }
  TagReader reader;
  reader.SetFilename(path.string());
  EXPECT_TRUE(reader.Valid());
  EXPECT_EQ(reader.Artist(), "Big Band");
}
