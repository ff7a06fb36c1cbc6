// SPDX-License-Identifier: MIT
// The ID3v2 reader over hand-built tags, one row per quirk that real files carry. Every row is
// read twice, from memory and through a read function that counts what it is asked for and
// proves that no read leaves the file.
#include <gtest/gtest.h>

#include <cstring>

#include "Id3v2.h"
#include "Id3v2Builder.h"
#include "SortSandbox.h"
#include "TestFiles.h"

using namespace ordalo;
using namespace testing_files;

namespace {

using E = TextEncoding;

// The text is passed in as UTF-8 and stored as Latin-1, so the rows can expect the same UTF-8
// string back that they put in.
std::string Latin1(const std::string& text) {
  return TextFrameData(E::Latin1, {text});
}

// MPEG-like frames, as the audio after the tag.
std::string Audio(std::size_t size) {
  // Zeros with a four-byte header every 417 bytes, at 0, 417, 834, 1251 and 1668 for 2000 bytes.
  // The min shortens a header that would cross the end, so the result has exactly the size asked
  // for.
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; i += 417)
    bytes.replace(i, 4, std::string("\xFF\xFB\x90\x64"), 0, std::min<std::size_t>(4, size - i));
  return bytes;
}

// The album text appears in no row's expectations, so it would show at once if the trailer were
// read by mistake.
std::string V1(const std::string& artist) {
  const auto block = Id3v1{.artist = artist, .album = "v1 album"}.Bytes();
  return std::string(block.begin(), block.end());
}

// An APEv2 tag and a Lyrics3v2 block, which some files carry before their ID3v1 trailer.
std::string ApeAndLyrics3() {
  // An APEv2 item is its value's length, four flag bytes, the key, a zero and the value: 8 + 6 + 1
  // + 5 = 20 bytes here.
  const std::string item = std::string("\x05\0\0\0\0\0\0\0", 8) + "Artist" + '\0' + "Queen";
  std::string footer = "APETAGEX" + std::string("\xD0\x07\0\0", 4);
  // The size in an APEv2 footer covers the items and the 32-byte footer itself, so it is 20 + 32 =
  // 52. It is written as one byte and three zeros, which holds only while the sum stays below 256.
  footer += static_cast<char>(item.size() + 32) + std::string(3, '\0') + '\x01' +
            std::string(3, '\0') + std::string(12, '\0');
  const std::string lyrics =
      "LYRICSBEGININD00002"
      "11"
      "ETT00005Queen";
  // Lyrics3v2 gives its length as six decimal digits, counted from LYRICSBEGIN up to the digits
  // themselves: the 34 bytes here become "000034".
  const std::string size = std::to_string(lyrics.size());
  return item + footer + lyrics + std::string(6 - size.size(), '0') + size + "LYRICS200";
}

// One file and what both readers must make of it. The last two members steer or limit the read
// function and have no bearing on the pass over memory.
struct Row {
  std::string what;
  std::string file;
  Id3v2Status status = Id3v2Status::Found;
  std::string artist, album, albumArtist;
  long long maxBytesRead = 0;  // 0: any
  long long failFrom = -1;     // a read that reaches this offset fails
};

// Makes gtest name a failing row by its text and not by a dump of its bytes.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.what;
}

// Serves reads from a file held in memory, and keeps count.
struct CountingReader {
  // A reference, so the file must live as long as the reader and the function taken from it.
  const std::string& file;
  long long failFrom = -1;
  long long bytesRead = 0;
  // Only remembered here and judged by the caller, because one test lets the reader ask beyond the
  // end on purpose.
  bool outside = false;

  ReadAtFn Fn() {
    // The function captures this, so the counts land in the reader itself; the reader must neither
    // move nor die while the function is in use.
    return [this](unsigned char* buffer, std::size_t count, long long offset) -> long long {
      const auto size = static_cast<long long>(file.size());
      if (offset < 0 || offset + static_cast<long long>(count) > size) outside = true;
      // Looks at where the read would end, not where it starts. With failFrom at 0 the first read
      // of even one byte fails, while -1 turns failing off.
      if (failFrom >= 0 && offset + static_cast<long long>(count) > failFrom) return -1;
      // A read across the end is cut short and one wholly beyond it gives 0, never a negative
      // count, which would mean failure.
      const long long n = std::max(0LL, std::min(static_cast<long long>(count), size - offset));
      if (n > 0) std::memcpy(buffer, file.data() + offset, static_cast<std::size_t>(n));
      bytesRead += n;
      return n;
    };
  }
};

// An APIC frame of exactly the given size: encoding, MIME type, picture type and an empty
// description make 14 bytes, the rest is filler. A size below 14 would cut into these.
Id3v2Frame Picture(std::size_t size) {
  std::string data = std::string("\0image/jpeg\0\x03\0", 14);
  data.resize(size, '\xAB');
  return Id3v2Frame{.id = "APIC", .data = data};
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  // Adds a row that must be found. The 2000 bytes of audio behind the tag are there so that a
  // reader running past the tag meets bytes that are no frame and not simply the end of the file.
  auto add = [&](std::string what, const Id3v2Tag& tag, std::string artist, std::string album = "",
                 std::string albumArtist = "") {
    rows.push_back(Row{.what = std::move(what),
                       .file = tag.Bytes() + Audio(2000),
                       .artist = std::move(artist),
                       .album = std::move(album),
                       .albumArtist = std::move(albumArtist)});
  };
  const std::vector<std::string> many = {"Abba", "Queen"};

  // Versions and their frame names.
  for (int v : {2, 3, 4}) {
    // Version 2.2 has three-letter frame names and shorter frame headers, so the title frame in
    // front also proves that the step to the next frame has the right length in each version.
    add("version 2." + std::to_string(v),
        Id3v2Tag{.version = v,
                 .frames = {Id3v2Frame{.id = v == 2 ? "TT2" : "TIT2", .data = Latin1("Waterloo")},
                            Artist(v, Latin1("Abba")), Album(v, Latin1("Gold")),
                            AlbumArtist(v, Latin1("Various"))},
                 .padding = 100},
        "Abba", "Gold", "Various");
  }

  // Unsynchronisation: 0xFF in Latin-1 is "ÿ", and every UTF-16 mark holds one.
  add("2.2 whole tag unsynchronised",
      Id3v2Tag{.version = 2,
               .frames = {Artist(2, Latin1("M\xC3\xBF\xC3\xA0 Band")), Album(2, Latin1("Gold"))},
               .unsynchronise = true},
      "M\xC3\xBF\xC3\xA0 Band", "Gold");
  // Unsynchronisation puts a zero after 0xFF where a byte of 0xE0 or more, or a zero, follows. The
  // mark FF FE is stored as FF 00 FE, so a reader that looks for the mark before taking the zeros
  // out again does not see it.
  add("2.3 whole tag unsynchronised, UTF-16 marks split",
      Id3v2Tag{.version = 3,
               .frames = {Artist(3, TextFrameData(E::Utf16, {"Bj\xC3\xB6rk"})),
                          Album(3, TextFrameData(E::Utf16, {"\xC3\xBF"}, Utf16Order::BigWithMark))},
               .unsynchronise = true,
               .padding = 10},
      "Bj\xC3\xB6rk", "\xC3\xBF");
  {
    // Only this frame carries the flag. The album beside it holds two raw 0xFF bytes that must
    // stay as they are, so the flag has to be applied frame by frame.
    Id3v2Frame artist = Artist(4, TextFrameData(E::Utf16, {"Bj\xC3\xB6rk"}));
    artist.unsynchronise = true;
    add("2.4 one frame unsynchronised",
        Id3v2Tag{.version = 4, .frames = {artist, Album(4, Latin1("\xC3\xBF\xC3\xBF"))}},
        "Bj\xC3\xB6rk", "\xC3\xBF\xC3\xBF");
  }
  // Here the tag's header carries the flag, and both frames have to be restored.
  add("2.4 header flag unsynchronises every frame",
      Id3v2Tag{.version = 4,
               .frames = {Artist(4, TextFrameData(E::Utf16, {"Bj\xC3\xB6rk"})),
                          Album(4, Latin1("\xC3\xBF"))},
               .unsynchronise = true},
      "Bj\xC3\xB6rk", "\xC3\xBF");

  // Both versions are needed because they measure the extended header differently: 2.3 leaves the
  // size field itself out of a plain size, while 2.4 counts it in a syncsafe one. Mixing them up
  // starts the search for frames at the wrong byte.
  for (int v : {3, 4}) {
    add("2." + std::to_string(v) + " extended header",
        Id3v2Tag{.version = v,
                 .frames = {Artist(v, Latin1("Abba")), Album(v, Latin1("Gold"))},
                 .extendedHeader = true,
                 .padding = 20},
        "Abba", "Gold");
  }
  // In 2.3 the scheme covers everything after the ten-byte tag header, so the extended header must
  // be restored before its size is used.
  add("2.3 extended header in an unsynchronised tag",
      Id3v2Tag{.version = 3,
               .frames = {Artist(3, TextFrameData(E::Utf16, {"Abba"}))},
               .unsynchronise = true,
               .extendedHeader = true},
      "Abba");

  // Encodings and byte orders.
  add("Latin-1", Id3v2Tag{.frames = {Artist(4, Latin1("Mot\xC3\xB6rhead"))}}, "Mot\xC3\xB6rhead");
  add("UTF-16, little-endian mark",
      Id3v2Tag{
          .frames = {Artist(4, TextFrameData(E::Utf16, {"\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE"}))}},
      "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE");
  add("UTF-16, big-endian mark",
      Id3v2Tag{.version = 3,
               .frames = {Artist(
                   3, TextFrameData(E::Utf16, {"Bj\xC3\xB6rk"}, Utf16Order::BigWithMark))}},
      "Bj\xC3\xB6rk");
  // With no mark there is nothing in the frame that tells the order, and the reader settles on
  // little-endian; big-endian would turn the letter B into U+4200.
  add("UTF-16 without a mark is little-endian",
      Id3v2Tag{.version = 3,
               .frames = {Artist(
                   3, TextFrameData(E::Utf16, {"Bj\xC3\xB6rk"}, Utf16Order::LittleWithoutMark))}},
      "Bj\xC3\xB6rk");
  add("UTF-16BE", Id3v2Tag{.frames = {Artist(4, TextFrameData(E::Utf16BE, {"\xE4\xB8\x83"}))}},
      "\xE4\xB8\x83");
  add("UTF-8", Id3v2Tag{.frames = {Artist(4, TextFrameData(E::Utf8, {"\xD0\x9A\xD0\xB8"}))}},
      "\xD0\x9A\xD0\xB8");
  // The clef U+1D11E takes two UTF-16 units, D834 and DD1E. They must be joined before they are
  // written as the four UTF-8 bytes F0 9D 84 9E.
  add("UTF-16 surrogate pair",
      Id3v2Tag{.frames = {Artist(4, TextFrameData(E::Utf16, {"G \xF0\x9D\x84\x9E"}))}},
      "G \xF0\x9D\x84\x9E");
  // After the mark come D83D, a, DC00 and b: a high half with no low half behind it, then a low
  // half on its own. Each becomes one U+FFFD and the letter after it is kept. The length 11 is
  // given because the data holds zeros.
  add("UTF-16 surrogates without their other half",
      Id3v2Tag{.frames = {Artist(4, std::string("\x01\xFF\xFE\x3D\xD8"
                                                "a\0\x00\xDC"
                                                "b\0",
                                                11))}},
      "\xEF\xBF\xBD"
      "a\xEF\xBF\xBD"
      "b");
  // A frame that claims UTF-8 and is not gets read as Latin-1 from its first byte. F6 becomes ö,
  // and the overlong pair C0 AF becomes two characters instead of a slash.
  add("invalid UTF-8 is Latin-1",
      Id3v2Tag{.frames = {Artist(4, "\x03Mot\xF6rhead"), Album(4, "\x03\xC0\xAF")}},
      "Mot\xC3\xB6rhead", "\xC3\x80\xC2\xAF");
  // Only a frame cut short may end inside a character; a whole one that does is not UTF-8.
  add("a lead byte ending a whole UTF-8 frame is Latin-1",
      Id3v2Tag{.frames = {Artist(4,
                                 "\x03"
                                 "Abba\xC3"),
                          Album(4, std::string("\x03"
                                               "Gold\xE2\x82\0",
                                               8))}},
      "Abba\xC3\x83", "Gold\xC3\xA2\xC2\x82");
  // The unreadable frame costs only its own field; the album behind it must still be reached.
  add("unknown encoding gives no text",
      Id3v2Tag{.frames = {Artist(4,
                                 "\x07"
                                 "Abba"),
                          Album(4, Latin1("Gold"))}},
      "", "Gold");

  // Several values and zeros.
  add("several values: the first",
      Id3v2Tag{.frames = {Artist(4, TextFrameData(E::Latin1, many)),
                          Album(4, TextFrameData(E::Utf16, many)),
                          AlbumArtist(4, TextFrameData(E::Utf16BE, many))}},
      "Abba", "Abba", "Abba");
  add("an empty first value is passed over",
      Id3v2Tag{.frames = {Artist(4, TextFrameData(E::Utf8, {"", "Queen"})),
                          Album(4, TextFrameData(E::Utf16, {"", "Gold"}))}},
      "Queen", "Gold");
  // The first value is empty and the second, 00 51 00 75, has no mark of its own. In the
  // big-endian order of the first mark it reads "Qu"; with the little-endian default it would be
  // U+5100 and U+7500.
  add("a later value without a mark keeps the first mark's order",
      Id3v2Tag{.version = 3, .frames = {Artist(3, std::string("\x01\xFE\xFF\0\0\0Q\0u", 9))}},
      "Qu");
  // Zeros at the end are terminators or filler, so they must neither stay in the text nor count as
  // further values.
  add("trailing zeros are dropped",
      Id3v2Tag{
          .frames = {Artist(4, TextFrameData(E::Utf16, {"Abba"}, Utf16Order::LittleWithMark, true) +
                                   std::string(4, '\0')),
                     Album(4, TextFrameData(E::Latin1, {"Gold"}, {}, true))}},
      "Abba", "Gold");

  // Sizes: 2.4's syncsafe sizes and the plain ones some writers put there.
  const std::string longName(300, 'x');  // sizes of 0x100 and more look syncsafe
  // The text of 300 letters and its encoding byte make 301. Written plainly that is 01 2D, which
  // read as syncsafe gives 173; written syncsafe it is 02 2D, which read plainly gives 557. Both
  // forms have no high bit set, so the size field alone cannot settle it, and the rows try what
  // may follow the frame: another frame, padding or the tag's end.
  for (const bool plain : {false, true}) {
    Id3v2Frame artist = Artist(4, TextFrameData(E::Utf16, {longName}));
    artist.plainSize = plain;
    add(std::string("2.4 frame over 127 bytes, ") + (plain ? "plain size" : "syncsafe size"),
        Id3v2Tag{.frames = {artist, Album(4, Latin1("Gold"))}}, longName, "Gold");
    Id3v2Frame last = Album(4, TextFrameData(E::Latin1, {longName}));
    last.plainSize = plain;
    add(std::string("2.4 last frame over 127 bytes before padding, ") +
            (plain ? "plain" : "syncsafe"),
        Id3v2Tag{.frames = {Artist(4, Latin1("Abba")), last}, .padding = 64}, "Abba", longName);
    add(std::string("2.4 last frame over 127 bytes at the tag's end, ") +
            (plain ? "plain" : "syncsafe"),
        Id3v2Tag{.frames = {Artist(4, Latin1("Abba")), last}}, "Abba", longName);
  }
  // The same ambiguous size of 301 in version 2.3, where a reader that tried the syncsafe meaning
  // would cut the name after 172 letters.
  add("2.3 sizes are plain, never syncsafe",
      Id3v2Tag{
          .version = 3,
          .frames = {Artist(3, TextFrameData(E::Latin1, {longName})), Album(3, Latin1("Gold"))}},
      longName, "Gold");

  // Frame flags.
  {
    Id3v2Frame artist = Artist(4, Latin1("Abba"));
    // The group byte and the four bytes of data length stand in front of the encoding byte. A
    // reader that does not step over these five takes one of them for the encoding.
    artist.grouping = artist.dataLengthIndicator = artist.unsynchronise = true;
    Id3v2Frame compressed = Album(4, "x\x9C not really zlib");
    compressed.dataLengthIndicator = true;
    // This is the compression bit of a 2.4 frame. No second album follows, so the expected album
    // is empty: compressed bytes must not come out as text.
    compressed.extraFormatFlags = 0x08;
    add("2.4 group byte and data length before the text; compressed frame passed over",
        Id3v2Tag{.frames = {artist, compressed, AlbumArtist(4, Latin1("Various"))}}, "Abba", "",
        "Various");
    Id3v2Frame grouped = Artist(3, Latin1("Abba"));
    grouped.grouping = true;
    Id3v2Frame encrypted = Album(3, "\x80secret");
    // In 2.3 this bit marks encryption. The frame must not count as the album either, since the
    // readable one behind it has to be taken despite the rule that the first of equal frames
    // counts.
    encrypted.extraFormatFlags = 0x40;
    add("2.3 group byte; encrypted frame passed over",
        Id3v2Tag{.version = 3, .frames = {grouped, encrypted, Album(3, Latin1("Gold"))}}, "Abba",
        "Gold");
  }
  add("the first of equal frames counts",
      Id3v2Tag{.frames = {Artist(4, Latin1("Abba")), Artist(4, Latin1("Queen"))}}, "Abba");
  {
    Id3v2Tag tag{.frames = {Artist(2, Latin1("Abba"))}};
    tag.version = 2;
    std::string file = tag.Bytes();
    // Index 5 is the flag byte, after the marker and two version bytes. The same bit announces an
    // extended header in later versions, so its meaning has to be chosen by version.
    file[5] = '\x40';  // 2.2's compression flag
    rows.push_back(Row{.what = "2.2 compressed tag: found, nothing readable", .file = file});
  }

  // Padding, damage, and sizes that lie.
  {
    const std::string afterPadding = Id3v2Tag{.frames = {Album(4, Latin1("Hidden"))}}.Bytes();
    Id3v2Tag tag{.frames = {Artist(4, Latin1("Abba"))}, .padding = 30};
    std::string file = tag.Bytes();
    // Skips the ten bytes of the other tag's header and plants 15 bytes of its frame. Of the 30
    // padding bytes, 10 zeros stay in front and 5 behind, so only a reader that searches on past
    // zeros would find the album.
    file.replace(file.size() - 20, 15, afterPadding.substr(10, 15));  // a frame inside padding
    rows.push_back(Row{.what = "padding ends the frames", .file = file, .artist = "Abba"});
  }
  add("a zero-size frame is passed over",
      Id3v2Tag{.frames = {Id3v2Frame{.id = "TIT2"}, Artist(4, ""), Album(4, Latin1("Gold"))}}, "",
      "Gold");
  {
    std::string file =
        Id3v2Tag{.frames = {Artist(4, Latin1("Abba")), Album(4, Latin1("Gold"))}}.Bytes();
    // Bytes that cannot be part of a frame name end the reading, but what was read before them is
    // kept and the status remains Found.
    file.replace(file.find("TALB"), 4, "T\x01L\x02");
    rows.push_back(Row{.what = "damage after a frame keeps that frame",
                       .file = file + Audio(500),
                       .artist = "Abba"});
  }
  {
    Id3v2Frame artist = Artist(4, Latin1("Abba"));
    // The file ends right after the text, so the frame is as long as the bytes that are there and
    // not the 5000 it declares.
    artist.declaredSize = 5000;
    rows.push_back(Row{.what = "frame size beyond the file is cut at its end",
                       .file = Id3v2Tag{.frames = {artist}}.Bytes(),
                       .artist = "Abba"});
    Id3v2Frame cut = Artist(4, TextFrameData(E::Utf8, {"Beyonc\xC3\xA9"}));
    cut.declaredSize = 5000;
    std::string file = Id3v2Tag{.frames = {cut}}.Bytes();
    // Removes the A9 of é and leaves the lead byte C3 alone at the end. As the frame was cut
    // short, that byte is dropped; in a whole frame it would make the text Latin-1.
    file.pop_back();
    rows.push_back(Row{.what = "UTF-8 cut inside a character by the file's end",
                       .file = file,
                       .artist = "Beyonc"});
    // The cut keeps the tag header, the frame header and 7 bytes: encoding, mark, G and the first
    // surrogate. The half left by the cut is dropped and not replaced by U+FFFD, unlike a lone
    // surrogate inside a whole frame.
    rows.push_back(Row{.what = "UTF-16 cut between two surrogates by the file's end",
                       .file = Id3v2Tag{.frames = {Id3v2Frame{
                                            .id = "TPE1",
                                            .data = TextFrameData(E::Utf16, {"G\xF0\x9D\x84\x9E"}),
                                            .declaredSize = 300}}}
                                   .Bytes()
                                   .substr(0, 10 + 10 + 7),
                       .artist = "G"});
  }
  {
    Id3v2Frame artist = Artist(4, Latin1("Abba"));
    artist.declaredSize = 30;  // reaches 20 bytes past the tag, into the audio
    Id3v2Tag tag{.frames = {artist}};
    // "Queen" lies directly behind the tag, so reading the declared 30 bytes would run it into the
    // artist.
    rows.push_back(Row{.what = "frame size beyond the tag is cut at the tag's end",
                       .file = tag.Bytes() + "Queen" + Audio(100),
                       .artist = "Abba"});
    // 1 << 27 is 134217728, still within the 28 bits of a syncsafe size. The header is therefore
    // valid, and only the file's length can show that the size is wrong.
    Id3v2Tag big{.frames = {Artist(4, Latin1("Abba")), Album(4, Latin1("Gold"))},
                 .declaredSize = 1u << 27};
    rows.push_back(Row{.what = "tag size beyond the file",
                       .file = big.Bytes() + Audio(100),
                       .artist = "Abba",
                       .album = "Gold"});
  }

  // Large frames are skipped unread where the layout allows it.
  {
    const Id3v2Tag tag{.frames = {Picture(300 * 1024), Artist(4, Latin1("Abba")),
                                  Album(4, Latin1("Gold")), AlbumArtist(4, Latin1("Various"))}};
    // The limit is 8192 bytes for a picture of 307200, so the reader has to jump by the frame's
    // size instead of reading through it.
    rows.push_back(Row{.what = "300 KB picture before the artist is skipped unread",
                       .file = tag.Bytes() + Audio(1000),
                       .artist = "Abba",
                       .album = "Gold",
                       .albumArtist = "Various",
                       .maxBytesRead = 2 * 4096});
    // The picture's data ends 20 bytes past the failing offset, behind the two headers, so reading
    // the next frame must fail. The missing fields make this an error and not a tag without an
    // artist.
    rows.push_back(Row{.what = "read error after the picture",
                       .file = tag.Bytes(),
                       .status = Id3v2Status::ReadError,
                       .failFrom = 300 * 1024});
    // The zeros put in make the stored length differ from the declared one, so the frame's end is
    // known only after going through it. The row sets no read limit for that reason.
    const Id3v2Tag unsynchronised{.version = 3,
                                  .frames = {Picture(300 * 1024), Artist(3, Latin1("Abba"))},
                                  .unsynchronise = true};
    rows.push_back(Row{.what = "picture in a wholly unsynchronised tag is read through",
                       .file = unsynchronised.Bytes(),
                       .artist = "Abba"});
    // The order matters: the last wanted frame comes before the large picture, and nothing behind
    // it is needed.
    const Id3v2Tag found{.frames = {Artist(4, Latin1("Abba")), Picture(8000),
                                    Album(4, Latin1("Gold")), AlbumArtist(4, Latin1("Various")),
                                    Picture(300 * 1024),
                                    Id3v2Frame{.id = "TIT2", .data = Latin1("Waterloo")}}};
    rows.push_back(Row{.what = "reading stops once all three are found",
                       .file = found.Bytes(),
                       .artist = "Abba",
                       .album = "Gold",
                       .albumArtist = "Various",
                       .maxBytesRead = 2 * 4096});
  }

  // What lies at the end of the file is no matter to this reader.
  const std::string tagged =
      Id3v2Tag{.version = 3, .frames = {Artist(3, Latin1("Abba"))}, .padding = 50}.Bytes();
  rows.push_back(Row{.what = "v2 and a differing v1",
                     .file = tagged + Audio(900) + V1("Queen"),
                     .artist = "Abba"});
  rows.push_back(Row{.what = "v2, APEv2 and Lyrics3 before v1",
                     .file = tagged + Audio(900) + ApeAndLyrics3() + V1("Queen"),
                     .artist = "Abba"});
  // Each file spoils one condition of a tag at the start of the file. The header is 10 bytes, so 9
  // are too few; only the major versions 2, 3 and 4 are read; and a size byte of 0x80 has the high
  // bit that syncsafe numbers must leave clear.
  for (auto [what, file] : std::vector<std::pair<std::string, std::string>>{
           {"v1 only", Audio(900) + V1("Queen")},
           {"APEv2 and Lyrics3 before v1, no v2", Audio(900) + ApeAndLyrics3() + V1("Queen")},
           {"v2 not at the start", Audio(417) + tagged},
           {"shorter than a header", tagged.substr(0, 9)},
           {"version 2.5", "ID3\x05" + tagged.substr(4)},
           {"version 2.1", "ID3\x01" + tagged.substr(4)},
           {"size not syncsafe", tagged.substr(0, 8) + '\x80' + tagged.substr(9)},
           {"lower-case marker", "id3" + tagged.substr(3)},
           {"empty file", ""}})
    rows.push_back(Row{.what = what, .file = file, .status = Id3v2Status::NoTag});
  // The file holds a good tag, so the failure must not be mistaken for NoTag.
  rows.push_back(Row{.what = "read error at the first read",
                     .file = tagged,
                     .status = Id3v2Status::ReadError,
                     .failFrom = 0});
  return rows;
}

class Id3v2Fixtures : public testing::TestWithParam<Row> {};

TEST_P(Id3v2Fixtures, ReadsWhatTheTagHolds) {
  const Row& row = GetParam();
  const auto fileSize = static_cast<long long>(row.file.size());
  CountingReader reader{.file = row.file, .failFrom = row.failFrom};
  Id3v2Text read;
  EXPECT_EQ(ReadId3v2(reader.Fn(), fileSize, read), row.status);
  // Checked for every row, including those whose declared sizes reach far beyond the file.
  EXPECT_FALSE(reader.outside) << "a read left the file";
  if (row.maxBytesRead > 0) {
    EXPECT_LE(reader.bytesRead, row.maxBytesRead);
  }
  // Only the read function can fail. The same bytes in memory are complete, so the second pass
  // could not give ReadError.
  if (row.status == Id3v2Status::ReadError) return;
  EXPECT_EQ(read.artist, row.artist);
  EXPECT_EQ(read.album, row.album);
  EXPECT_EQ(read.albumArtist, row.albumArtist);

  Id3v2Text parsed;
  const auto bytes =
      std::span(reinterpret_cast<const unsigned char*>(row.file.data()), row.file.size());
  // Given the whole file, the parser must agree with the reader on status and fields; a difference
  // points to how the reader fetches its bytes.
  EXPECT_EQ(ParseId3v2(bytes, fileSize, parsed), row.status);
  EXPECT_EQ(parsed.artist, row.artist);
  EXPECT_EQ(parsed.album, row.album);
  EXPECT_EQ(parsed.albumArtist, row.albumArtist);
}

INSTANTIATE_TEST_SUITE_P(Quirks, Id3v2Fixtures, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<Row>& info) {
                           // gtest accepts only letters, digits and underscores in a name, and the
                           // row texts hold blanks and commas. Two texts must therefore still
                           // differ after the conversion.
                           return Identifier(info.param.what);
                         });

TEST(ParseId3v2, BytesBeyondTheBufferCountAsCutOff) {
  const std::string file =
      Id3v2Tag{.frames = {Artist(4, Latin1("Abba")), Album(4, Latin1("Gold"))}}.Bytes();
  // 10 bytes of tag header, 10 of frame header and 5 of text make 25, so the buffer ends one byte
  // into the album's header.
  const auto bytes = std::span(reinterpret_cast<const unsigned char*>(file.data()), 26);
  // Old values are put in first to show that a field that is not found comes back empty.
  Id3v2Text text{.artist = "old", .album = "old"};
  EXPECT_EQ(ParseId3v2(bytes, 100000, text), Id3v2Status::Found);
  EXPECT_EQ(text.artist, "Abba");
  EXPECT_EQ(text.album, "");  // beyond the buffer, and the old value is gone
}

TEST(ReadId3v2, AFileThatShrankUnderTheReaderEndsTheTagCleanly) {
  // The picture pushes the artist about 10000 bytes into the file, so it takes a further read at a
  // later offset to find it.
  const std::string file =
      Id3v2Tag{.frames = {Picture(10000), Artist(4, Latin1("Abba"))}}.Bytes() + Audio(100);
  // The outside mark is not checked in this test, since a reader that believes in 1048576 bytes
  // may rightly ask beyond the end.
  CountingReader reader{.file = file};
  Id3v2Text text;
  // Told of a larger file than there is: reads come back short, never wrong.
  EXPECT_EQ(ReadId3v2(reader.Fn(), 1 << 20, text), Id3v2Status::Found);
  EXPECT_EQ(text.artist, "Abba");
}

}  // namespace
