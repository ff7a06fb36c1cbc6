// SPDX-License-Identifier: MIT
// The readers of every format besides MP3 over files built in code, one table row per case:
// the three fields, several values, text beyond Latin-1, keys in any letter case, an empty
// tag, a broken start and a cut-off file. Each row is read through a read function that counts
// what it is asked for and proves that no read leaves the file; the rows with a large cover or
// a long mdat show that what the fields do not need is passed over unread.
#include <gtest/gtest.h>

#include <cstring>

#include "FormatBuilders.h"
#include "FormatTags.h"
#include "Id3v2Builder.h"
#include "SortSandbox.h"
#include "TagRead.h"

using namespace ordalo;
using namespace testing_files;

namespace {

using F = AudioFormat;

// Builds a version 2.4 tag with UTF-8 text. An empty argument leaves its frame out altogether, so
// a row can test a missing field and not just an empty one.
std::string Id3(const std::string& artist, const std::string& album,
                const std::string& albumArtist = "") {
  Id3v2Tag tag{.version = 4};
  if (!artist.empty()) tag.frames.push_back(Artist(4, TextFrameData(TextEncoding::Utf8, {artist})));
  if (!album.empty()) tag.frames.push_back(Album(4, TextFrameData(TextEncoding::Utf8, {album})));
  if (!albumArtist.empty())
    tag.frames.push_back(AlbumArtist(4, TextFrameData(TextEncoding::Utf8, {albumArtist})));
  return tag.Bytes();
}

// The keys are spelled as Vorbis comments have them; the FLAC and Ogg rows share this list and so
// expect the same three texts.
const TagItems kAbba = {{"ARTIST", "ABBA"}, {"ALBUM", "Arrival"}, {"ALBUMARTIST", "Abba & Co"}};
// The literal is split because a hex escape takes every hex digit that follows: written in one
// piece, the A of ART would be read as part of the escape. The album key below has the same
// trouble with its a.
const std::string kMp4Artist =
    "\xA9"
    "ART";
const std::string kMp4Album =
    "\xA9"
    "alb";

// One file and what reading it must give. The defaults describe a file whose tag is found with all
// fields empty, so a row names only what differs. The damage value counts only when status is
// Damaged; rows that need maxBytesRead fill it with BadStart just to reach the last member.
struct Row {
  std::string what;
  AudioFormat format;
  std::string file;
  TagStatus status = TagStatus::Found;
  std::string artist, album, albumArtist;
  TagDamage damage = TagDamage::BadStart;  // for TagStatus::Damaged
  long long maxBytesRead = 0;              // 0: any
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << row.what;
}

// Keeps the first bytes of a file. The value must not exceed the file's length, since resize would
// then append zeros and make the file longer instead of cutting it.
std::string Cut(std::string file, std::size_t keep) {
  file.resize(keep);
  return file;
}

// Flips one bit in the second byte, which changes the case of a letter there: FLAC's marker fLaC
// becomes flaC. The length stays the same, so the reader has only the wrong marker to object to.
// The file needs at least two bytes.
std::string Broken(std::string file) {
  file[1] ^= 0x20;
  return file;
}

// Builds the table when the suite is instantiated. Files that several rows need whole, broken and
// cut are built once at the top, so that the damaged rows differ from the good one by the damage
// alone.
std::vector<Row> Rows() {
  // The empty first artist must be passed over and the next value taken, so "Björk" wins over both
  // the empty text and "Sugarcubes". The album artist is under the key with a blank, where kAbba
  // has it without one.
  const std::string flacMany = FlacFile({{"artist", ""},
                                         {"Artist", "Björk"},
                                         {"ARTIST", "Sugarcubes"},
                                         {"Album Artist", "Бьорк"},
                                         {"album", "Debut"}});
  const std::string ogg = OggFile(OggCodec::Vorbis, kAbba);
  const std::string m4a =
      Mp4File({{kMp4Artist, "坂本龍一"}, {kMp4Album, "async"}, {"aART", "Sakamoto"}});
  // AsfFile takes the author by pointer so that a row can pass null for a file without one; an
  // empty string could not tell the two apart.
  const std::string author = "Queen";
  // The second key is in lower case on purpose: attribute names have to match in any letter case.
  const std::string wma =
      AsfFile(&author, {{"WM/AlbumTitle", "Jazz"}, {"wm/albumartist", "Queen+"}});
  const std::string ape =
      ApeFamilyFile(ApeFamily::MonkeysAudio,
                    {{"Artist", "Nena"}, {"Album", "99 Luftballons"}, {"Album Artist", "NENA"}});
  // A limit of 3 * 4096 is 12288 bytes, against a picture of 2 MiB and an mdat of 3 MiB, so
  // reading through either would break it. Mp4BrokenStart puts 0xFFFFFFFF where the first box has
  // its big-endian size, which is why it counts as PastTheEnd and not BadStart.
  // ApeItemsBeyondTheFile keeps the first 40 bytes and the 32-byte footer, so the footer announces
  // items that no longer fit in front of it.
  return {
      {"FlacFields", F::Flac, FlacFile(kAbba), TagStatus::Found, "ABBA", "Arrival", "Abba & Co"},
      {"FlacSeveralValuesAndKeysInAnyCase", F::Flac, flacMany, TagStatus::Found, "Björk", "Debut",
       "Бьорк"},
      {"FlacEmptyComment", F::Flac, FlacFile({}), TagStatus::Found},
      {"FlacWithoutComment", F::Flac, FlacFile(kAbba, {.withComment = false}), TagStatus::NoTag},
      {"FlacId3v2InFrontFillsWhatTheCommentLacks", F::Flac,
       FlacFile({{"ARTIST", "Comment"}}, {.id3v2 = Id3("Id3", "Id3 Album")}), TagStatus::Found,
       "Comment", "Id3 Album"},
      {"FlacLargePictureIsPassedOver", F::Flac, FlacFile(kAbba, {.pictureBytes = 2 << 20}),
       TagStatus::Found, "ABBA", "Arrival", "Abba & Co", TagDamage::BadStart, 3 * 4096},
      {"FlacBrokenStart", F::Flac, Broken(FlacFile(kAbba)), TagStatus::Damaged, "", "", "",
       TagDamage::BadStart},
      {"FlacCutInTheComment", F::Flac, Cut(FlacFile(kAbba), 70), TagStatus::Damaged, "", "", "",
       TagDamage::PastTheEnd},
      {"OggVorbis", F::Ogg, ogg, TagStatus::Found, "ABBA", "Arrival", "Abba & Co"},
      {"OggVorbisCommentOverManyPages", F::Ogg, OggFile(OggCodec::Vorbis, kAbba, 1, 5000),
       TagStatus::Found, "ABBA", "Arrival", "Abba & Co"},
      {"OggOpus", F::Opus, OggFile(OggCodec::Opus, {{"ARTIST", "Ærø"}, {"ALBUM ARTIST", "Øst"}}),
       TagStatus::Found, "Ærø", "", "Øst"},
      {"OggSpeex", F::Ogg, OggFile(OggCodec::Speex, kAbba), TagStatus::Found, "ABBA", "Arrival",
       "Abba & Co"},
      {"OggFlac", F::Ogg, OggFile(OggCodec::Flac, kAbba), TagStatus::Found, "ABBA", "Arrival",
       "Abba & Co"},
      {"OggEmptyComment", F::Ogg, OggFile(OggCodec::Vorbis, {}), TagStatus::Found},
      {"OggBrokenStart", F::Ogg, Broken(ogg), TagStatus::Damaged, "", "", "", TagDamage::BadStart},
      {"OggCutInTheComment", F::Ogg, Cut(ogg, 120), TagStatus::Damaged, "", "", "",
       TagDamage::PastTheEnd},
      {"Mp4Items", F::Mp4, m4a, TagStatus::Found, "坂本龍一", "async", "Sakamoto"},
      {"Mp4SeveralValues", F::Mp4, Mp4File({{kMp4Artist, ""}, {kMp4Artist, "Second"}}),
       TagStatus::Found, "Second"},
      {"Mp4Utf16Item", F::Mp4, Mp4File({{kMp4Artist, "Ü16"}}, {.utf16 = true}), TagStatus::Found,
       "Ü16"},
      {"Mp4MoovAfterALargeMdat", F::Mp4,
       Mp4File({{kMp4Artist, "Late"}}, {.mdatBytes = 3 << 20, .moovLast = true, .largeMdat = true}),
       TagStatus::Found, "Late", "", "", TagDamage::BadStart, 3 * 4096},
      {"Mp4QuickTimeMeta", F::Mp4, Mp4File({{kMp4Album, "Old"}}, {.quickTimeMeta = true}),
       TagStatus::Found, "", "Old"},
      {"Mp4WithoutIlst", F::Mp4, Mp4File({}, {.withIlst = false}), TagStatus::NoTag},
      {"Mp4EmptyIlst", F::Mp4, Mp4File({}), TagStatus::Found},
      {"Mp4BrokenStart", F::Mp4, std::string(4, '\xFF') + m4a.substr(4), TagStatus::Damaged, "", "",
       "", TagDamage::PastTheEnd},
      {"Mp4CutInMoov", F::Mp4, Cut(m4a, 100), TagStatus::Damaged, "", "", "",
       TagDamage::PastTheEnd},
      {"AsfBothObjects", F::Wma, wma, TagStatus::Found, "Queen", "Jazz", "Queen+"},
      {"AsfSeveralValues", F::Wma,
       AsfFile(nullptr, {{"WM/AlbumArtist", ""}, {"WM/AlbumArtist", "Zweiter"}}), TagStatus::Found,
       "", "", "Zweiter"},
      {"AsfMetadataLibraryInTheHeaderExtension", F::Wma,
       AsfFile(&author, {{"WM/AlbumTitle", "Erst"}},
               {{"WM/AlbumTitle", "Bibliothek"}, {"WM/AlbumArtist", "Bibliothek"}}),
       TagStatus::Found, "Queen", "Bibliothek", "Bibliothek"},
      {"AsfEmpty", F::Wma, AsfFile(nullptr, {}), TagStatus::NoTag},
      {"AsfBrokenStart", F::Wma, Broken(wma), TagStatus::Damaged, "", "", "", TagDamage::BadStart},
      {"AsfCut", F::Wma, Cut(wma, 90), TagStatus::Damaged, "", "", "", TagDamage::PastTheEnd},
      {"ApeAtTheEnd", F::Ape, ape, TagStatus::Found, "Nena", "99 Luftballons", "NENA"},
      {"ApeBeforeId3v1", F::Ape,
       ApeFamilyFile(ApeFamily::MonkeysAudio, {{"ARTIST", "Vor"}}, {.id3v1After = true}),
       TagStatus::Found, "Vor"},
      {"ApeAtTheStart", F::Ape,
       ApeFamilyFile(ApeFamily::MonkeysAudio, {{"artist", "Vorn"}}, {.atStart = true}),
       TagStatus::Found, "Vorn"},
      {"ApeSeveralValues", F::WavPack,
       ApeFamilyFile(ApeFamily::WavPack, {{"Artist", std::string("\0Eins\0Zwei", 10)}}),
       TagStatus::Found, "Eins"},
      {"ApeAlbumArtistWithoutBlank", F::Musepack,
       ApeFamilyFile(ApeFamily::Musepack, {{"ALBUMARTIST", "Mpc"}}), TagStatus::Found, "", "",
       "Mpc"},
      {"ApeWithoutTag", F::WavPack, ApeFamilyFile(ApeFamily::WavPack, {}, {.withTag = false}),
       TagStatus::NoTag},
      {"ApeBrokenStart", F::Ape, Broken(ape), TagStatus::Damaged, "", "", "", TagDamage::BadStart},
      {"ApeItemsBeyondTheFile", F::Ape, ape.substr(0, 40) + ape.substr(ape.size() - 32),
       TagStatus::Damaged, "", "", "", TagDamage::PastTheEnd},
      {"Aiff", F::Aiff, AiffFile(Id3("Кино", "Группа крови", "Цой")), TagStatus::Found, "Кино",
       "Группа крови", "Цой"},
      {"Aifc", F::Aiff, AiffFile(Id3("Kraftwerk", ""), true), TagStatus::Found, "Kraftwerk"},
      {"AiffWithoutId3", F::Aiff, AiffFile(""), TagStatus::NoTag},
      {"AiffBrokenStart", F::Aiff, Broken(AiffFile(Id3("a", "b"))), TagStatus::Damaged, "", "", "",
       TagDamage::BadStart},
      {"AiffCut", F::Aiff, Cut(AiffFile(Id3("a", "b")), 60), TagStatus::Damaged, "", "", "",
       TagDamage::PastTheEnd},
      {"WavId3", F::Wav, WavFile(Id3("Air", "Moon Safari"), {}), TagStatus::Found, "Air",
       "Moon Safari"},
      {"WavInfoWhereId3LacksAField", F::Wav,
       WavFile(Id3("Id3 Artist", ""), {{"IART", "Info Artist"}, {"IPRD", "Info Album"}}),
       TagStatus::Found, "Id3 Artist", "Info Album"},
      {"WavInfoOnly", F::Wav, WavFile("", {{"IART", "Ünï"}}), TagStatus::Found, "Ünï"},
      {"WavWithoutTags", F::Wav, WavFile("", {}), TagStatus::NoTag},
      {"WavBrokenStart", F::Wav, Broken(WavFile("", {{"IART", "x"}})), TagStatus::Damaged, "", "",
       "", TagDamage::BadStart},
      {"WavCut", F::Wav, Cut(WavFile("", {{"IART", "x"}}), 50), TagStatus::Damaged, "", "", "",
       TagDamage::PastTheEnd},
      {"Dsf", F::Dsf, DsfFile(Id3("Miles Davis", "Kind of Blue", "Miles")), TagStatus::Found,
       "Miles Davis", "Kind of Blue", "Miles"},
      {"DsfTooShortForItsHeader", F::Dsf, "DSD ", TagStatus::Damaged, "", "", "",
       TagDamage::BadStart},
      {"DsfWithoutMetadata", F::Dsf, DsfFile(""), TagStatus::NoTag},
      {"DsfBrokenStart", F::Dsf, Broken(DsfFile(Id3("a", "b"))), TagStatus::Damaged, "", "", "",
       TagDamage::BadStart},
      {"DsfMetadataBeyondTheEnd", F::Dsf, Cut(DsfFile(Id3("a", "b")), 100), TagStatus::Damaged, "",
       "", "", TagDamage::PastTheEnd},
  };
}

// Serves a file from memory and adds up the bytes handed out. It refers to the string and does not
// own it, so the string must outlive the reader.
struct CountingReader {
  const std::string& file;
  long long bytesRead = 0;
  long long operator()(unsigned char* buffer, std::size_t count, long long offset) {
    EXPECT_GE(offset, 0);
    // A read may end exactly at the file's end but not go past it. The check reports and goes on,
    // so the clipping below is still needed to keep memcpy inside the string.
    EXPECT_LE(offset + static_cast<long long>(count), static_cast<long long>(file.size()))
        << "a read leaves the file";
    // Clips the read to what is left: 50 bytes asked for at offset 80 of a 100-byte file give 20.
    const auto n = std::min<long long>(static_cast<long long>(count),
                                       static_cast<long long>(file.size()) - offset);
    // An offset at or past the end gives zero or less. Returning here keeps a negative count from
    // becoming a huge size_t in memcpy.
    if (n <= 0) return 0;
    std::memcpy(buffer, file.data() + offset, static_cast<std::size_t>(n));
    bytesRead += n;
    return n;
  }
};

class FormatTagsTest : public testing::TestWithParam<Row> {};

TEST_P(FormatTagsTest, ReadsTheFieldsAsTheFormatLaysThemOut) {
  const Row& row = GetParam();
  CountingReader reader{row.file};
  // Wrapped by reference, so that the bytes are counted in this reader; a copy inside the function
  // object would leave bytesRead here at zero and the limit below would prove nothing.
  const ReadAtFn readAt = std::ref(reader);
  TagSource source(readAt, static_cast<long long>(row.file.size()));
  TagTexts texts;
  const TagStatus status = ReadFormatTags(row.format, source, texts);
  EXPECT_EQ(status, row.status);
  // For a damaged file only the reason is compared. The fields may hold whatever was read before
  // the damage, and the rows make no claim about them.
  if (row.status == TagStatus::Damaged) {
    EXPECT_EQ(source.damage(), make_error_code(row.damage)) << source.damage().message();
    return;
  }
  EXPECT_EQ(texts.artist, row.artist);
  EXPECT_EQ(texts.album, row.album);
  EXPECT_EQ(texts.albumArtist, row.albumArtist);
  // Checked after the fields, so a reader cannot pass by reading little and finding nothing.
  if (row.maxBytesRead > 0) {
    EXPECT_LE(reader.bytesRead, row.maxBytesRead);
  }
}

// The row's name goes to gtest unchanged, so it must be unique and made of letters, digits and
// underscores alone.
INSTANTIATE_TEST_SUITE_P(Rows, FormatTagsTest, testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.what; });

// A damaged file is a read error with its reason, through the same reads the run makes; so is a
// read that fails.
TEST(FormatTagRead, DamageAndFailedReadsAreReadErrorsWithTheirReason) {
  // The same cut as in the row FlacCutInTheComment, this time taken through ReadTagBytes, which
  // reports a status of its own and keeps the reason in the bytes' damage.
  const std::string file = Cut(FlacFile(kAbba), 70);
  CountingReader reader{file};
  TagBytes bytes;
  EXPECT_EQ(
      ReadTagBytes(std::ref(reader), static_cast<long long>(file.size()), true, bytes, F::Flac),
      TagReadResult::ReadError);
  EXPECT_EQ(bytes.damage, make_error_code(TagDamage::PastTheEnd));
  EXPECT_FALSE(bytes.damage.message().empty());

  const std::string whole = OggFile(OggCodec::Opus, kAbba);
  // A negative result stands for a failed read, where 0 or a short count would mean the end of the
  // file.
  const ReadAtFn failing = [](unsigned char*, std::size_t, long long) -> long long { return -1; };
  TagBytes failed;
  EXPECT_EQ(ReadTagBytes(failing, static_cast<long long>(whole.size()), true, failed, F::Opus),
            TagReadResult::ReadError);
  // The file itself was never seen to be wrong, so no damage may be recorded; this is what tells a
  // failed read from a damaged file, as both give ReadError.
  EXPECT_FALSE(failed.damage);
}

// The formats that may end in an ID3v1 trailer take its fields where their own tag has none, as
// the field's libraries join them; the others never read one.
TEST(FormatTagRead, Id3v1TrailerOnlyWhereTheFormatMayEndInOne) {
  // The trailer goes behind files whose own tag is empty or absent, so no artist from the format's
  // tag can hide the one in it.
  const auto trailer = Id3v1{.artist = "Trailer", .album = "Old"}.Bytes();
  for (const auto& [format, file] : std::vector<std::pair<AudioFormat, std::string>>{
           {F::Flac, FlacFile({})},
           {F::WavPack, ApeFamilyFile(ApeFamily::WavPack, {}, {.withTag = false})},
           {F::Mp4, Mp4File({})}}) {
    // ID3v1 is found by its place at the very end of the file, so nothing may follow it here.
    const std::string bytes = file + std::string(trailer.begin(), trailer.end());
    CountingReader reader{bytes};
    TagBytes read;
    const TagReadResult result =
        ReadTagBytes(std::ref(reader), static_cast<long long>(bytes.size()), true, read, format);
    // FieldsOf is given the bytes by move, so read is not to be used after this line.
    const TagFields fields = FieldsOf(result, std::move(read));
    // The MP4 file carries the trailer too, and its empty result shows that the trailer was left
    // alone and not that it was missing.
    EXPECT_EQ(fields.id3v1Artist, format == F::Mp4 ? "" : "Trailer") << AudioFormatName(format);
  }
}

TEST(AudioFormats, ExtensionsListsAndNames) {
  struct Case {
    std::string name;
    // Empty for a name that is not taken for an audio file.
    std::optional<AudioFormat> format;
  };
  // Only the last extension counts and its letter case does not. "a.mp3.lrc" ends in another
  // extension, "a.flac " has a blank that belongs to the extension, "flac" has no dot, and
  // "._a.mp3" is refused for its leading "._" although its extension would do.
  for (const Case& c : std::vector<Case>{{"a.MP3", F::Mp3},
                                         {"a.Flac", F::Flac},
                                         {"a.oga", F::Ogg},
                                         {"a.SPX", F::Ogg},
                                         {"a.opus", F::Opus},
                                         {"a.m4b", F::Mp4},
                                         {"a.mp4", F::Mp4},
                                         {"a.asf", F::Wma},
                                         {"a.wv", F::WavPack},
                                         {"a.mpc", F::Musepack},
                                         {"a.aifc", F::Aiff},
                                         {"a.WAV", F::Wav},
                                         {"a.dsf", F::Dsf},
                                         {"._a.mp3", std::nullopt},
                                         {"a.mp3.lrc", std::nullopt},
                                         {"a.flac ", std::nullopt},
                                         {"flac", std::nullopt}})
    EXPECT_EQ(FormatOfName(c.name), c.format) << c.name;

  EXPECT_EQ(ParseFormatList("mp3"), kDefaultFormats);
  EXPECT_EQ(ParseFormatList("ALL"), FormatSet::All());
  // Blanks around the commas and capital letters are accepted on the way in; the text made from
  // the set is in lower case with one blank after each comma.
  const auto some = ParseFormatList(" flac, OPUS ,wv");
  ASSERT_TRUE(some);
  EXPECT_EQ(FormatListText(*some), "flac, opus, wv");
  // A list is refused as a whole: one empty entry or one unknown name is enough, and "all" may not
  // stand beside another name.
  for (const char* wrong : {"", "flac,", "mp3,aac", "all,flac"})
    EXPECT_FALSE(ParseFormatList(wrong)) << wrong;
  // Every name the program shows must also be accepted as input and lead back to exactly that one
  // format.
  for (const AudioFormat format : kAllAudioFormats)
    EXPECT_EQ(ParseFormatList(AudioFormatName(format)), FormatSet::Of(format));
}

}  // namespace
