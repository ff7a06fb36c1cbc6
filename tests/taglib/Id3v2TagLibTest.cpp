// SPDX-License-Identifier: MIT
// The ID3v2 reader against TagLib over a few thousand well-formed tags, made from a fixed
// seed: every version and encoding, both byte orders, unsynchronisation of the tag or of single
// frames, data length indicators, plain sizes in 2.4, extended headers, padding, several values,
// text with umlauts, Cyrillic, CJK and code points beyond U+FFFF. Each tag is read from memory
// and through a read function, which must agree.
// TagLib is a test-only reference here; Ordalo never links it.
//
// Left out of the generator, since TagLib reads them otherwise than the tag's own rules, or
// not at all, while the fixture table covers them: the extended header of 2.3 (TagLib takes
// its size as syncsafe and including itself, as in 2.4), UTF-16 without a byte-order mark
// (TagLib gives no text), an empty first value with a mark of its own (TagLib takes it, we pass
// over it), group bytes (TagLib keeps them as text), zero-size frames (TagLib stops there),
// and invalid UTF-8.
#include <gtest/gtest.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <tbytevectorstream.h>
#include <textidentificationframe.h>

#include <algorithm>
#include <random>

#include "Id3v2.h"
#include "Id3v2Builder.h"

using namespace ordalo;
using namespace testing_files;

namespace {

constexpr int kTags = 3000;

// Ranges of code points to draw text from: ASCII, Latin-1, Cyrillic, CJK, and musical symbols
// and emoji beyond the Basic Multilingual Plane.
constexpr std::pair<char32_t, char32_t> kLatin1Ranges[] = {{0x20, 0x7E}, {0xA0, 0xFF}};
constexpr std::pair<char32_t, char32_t> kWideRanges[] = {{0x20, 0x7E},       {0xA0, 0xFF},
                                                         {0x400, 0x4FF},     {0x4E00, 0x4FFF},
                                                         {0x1D100, 0x1D1FF}, {0x1F300, 0x1F5FF}};

std::string Utf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
  } else if (cp < 0x10000) {
    out += {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))};
  } else {
    out += {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
  }
  return out;
}

class TagMaker {
 public:
  explicit TagMaker(unsigned seed) : random_(seed) {}

  int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

  std::string Text(bool latin1Only) {
    std::string text;
    const int length = Pick(1, 20);
    for (int i = 0; i < length; ++i) {
      const auto& range = latin1Only ? kLatin1Ranges[Pick(0, 1)] : kWideRanges[Pick(0, 5)];
      text += Utf8(static_cast<char32_t>(
          Pick(static_cast<int>(range.first), static_cast<int>(range.second))));
    }
    return text;
  }

  // A text frame of one to three values; `expected` is the first that is not empty.
  std::string TextFrame(int version, std::string& expected) {
    const int encodings = version == 4 ? 4 : 2;
    const auto encoding = static_cast<TextEncoding>(Pick(0, encodings - 1));
    std::vector<std::string> values(static_cast<std::size_t>(Pick(1, 3)));
    // An empty value with a byte-order mark is no empty value to TagLib, only to us.
    const bool mayBeEmpty = encoding != TextEncoding::Utf16;
    for (std::string& value : values) {
      if (!mayBeEmpty || !Chance(0.1)) value = Text(encoding == TextEncoding::Latin1);
    }
    expected.clear();
    for (const std::string& value : values) {
      if (!value.empty()) {
        expected = value;
        break;
      }
    }
    const Utf16Order order = Chance(0.5) ? Utf16Order::LittleWithMark : Utf16Order::BigWithMark;
    return TextFrameData(encoding, values, order, Chance(0.3));
  }

  // Bytes of any value, 0xFF and zeros among them, so that unsynchronisation has work to do.
  std::string Binary(std::size_t size) {
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(Chance(0.1) ? 0xFF : Pick(0, 255));
    return bytes;
  }

  // A well-formed tag and the three texts it holds.
  Id3v2Tag Tag(Id3v2Text& expected) {
    Id3v2Tag tag{.version = Pick(2, 4)};
    const int v = tag.version;
    expected = {};
    if (Chance(0.85)) tag.frames.push_back(Artist(v, TextFrame(v, expected.artist)));
    if (Chance(0.85)) tag.frames.push_back(Album(v, TextFrame(v, expected.album)));
    if (Chance(0.6)) tag.frames.push_back(AlbumArtist(v, TextFrame(v, expected.albumArtist)));
    std::string ignored;
    if (Chance(0.7))
      tag.frames.push_back(
          Id3v2Frame{.id = v == 2 ? "TT2" : "TIT2", .data = TextFrame(v, ignored)});
    if (Chance(0.4)) {
      std::string picture = std::string("\0image/png\0\x03\0", 13) + Binary(Pick(1, 6000));
      tag.frames.push_back(Id3v2Frame{.id = v == 2 ? "PIC" : "APIC", .data = picture});
    }
    if (Chance(0.3))
      tag.frames.push_back(
          Id3v2Frame{.id = v == 2 ? "UFI" : "PRIV", .data = std::string("x\0", 2) + Binary(40)});
    std::shuffle(tag.frames.begin(), tag.frames.end(), random_);
    if (v == 4) {
      for (Id3v2Frame& frame : tag.frames) {
        frame.unsynchronise = Chance(0.2);
        frame.dataLengthIndicator = Chance(0.2);
        frame.plainSize = Chance(0.3);
      }
    }
    tag.unsynchronise = Chance(0.3);
    tag.extendedHeader = v == 4 && Chance(0.2);
    // TagLib loses the last frame of a 2.4 tag with an extended header unless padding follows.
    tag.padding = Chance(0.5) || tag.extendedHeader ? static_cast<std::size_t>(Pick(20, 1024)) : 0;
    return tag;
  }

 private:
  std::mt19937 random_;
};

// TagLib's reading: the first value of the first frame of each kind.
Id3v2Text ReadWithTagLib(const std::string& file) {
  TagLib::ByteVector bytes(file.data(), static_cast<unsigned>(file.size()));
  TagLib::ByteVectorStream stream(bytes);
  TagLib::MPEG::File mpeg(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
  Id3v2Text text;
  TagLib::ID3v2::Tag* tag = mpeg.ID3v2Tag();
  if (!tag) return text;
  auto first = [&](const char* id) -> std::string {
    const TagLib::ID3v2::FrameList& frames = tag->frameListMap()[id];
    if (frames.isEmpty()) return {};
    const auto* frame = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(frames.front());
    if (!frame || frame->fieldList().isEmpty()) return {};
    return frame->fieldList().front().to8Bit(true);
  };
  text.artist = first("TPE1");
  text.album = first("TALB");
  text.albumArtist = first("TPE2");
  return text;
}

std::string Describe(const Id3v2Text& text) {
  return "artist \"" + text.artist + "\", album \"" + text.album + "\", album artist \"" +
         text.albumArtist + "\"";
}

TEST(Id3v2AgainstTagLib, AgreesOnEveryGeneratedTag) {
  TagMaker maker(20240521);
  // MPEG frames after the tag, so that TagLib takes the bytes for an MP3 file.
  std::string audio;
  for (int i = 0; i < 4; ++i) audio += std::string("\xFF\xFB\x90\x64", 4) + std::string(413, '\0');
  int failures = 0;
  for (int i = 0; i < kTags && failures < 10; ++i) {
    Id3v2Text expected;
    const Id3v2Tag tag = maker.Tag(expected);
    const std::string file = tag.Bytes() + audio;
    Id3v2Text ours;
    const auto bytes = std::span(reinterpret_cast<const unsigned char*>(file.data()), file.size());
    ASSERT_EQ(ParseId3v2(bytes, static_cast<long long>(file.size()), ours), Id3v2Status::Found);
    Id3v2Text read;
    const ReadAtFn readAt = [&](unsigned char* buffer, std::size_t count, long long offset) {
      const auto n = std::min(count, file.size() - static_cast<std::size_t>(offset));
      std::copy_n(file.data() + offset, n, buffer);
      return static_cast<long long>(n);
    };
    ASSERT_EQ(ReadId3v2(readAt, static_cast<long long>(file.size()), read), Id3v2Status::Found);
    const Id3v2Text theirs = ReadWithTagLib(file);
    auto equal = [](const Id3v2Text& a, const Id3v2Text& b) {
      return a.artist == b.artist && a.album == b.album && a.albumArtist == b.albumArtist;
    };
    if (!equal(ours, theirs) || !equal(ours, expected) || !equal(ours, read)) {
      ++failures;
      ADD_FAILURE() << "tag " << i << " (2." << tag.version
                    << (tag.unsynchronise ? ", unsynchronised" : "")
                    << ")\n  ours:    " << Describe(ours) << "\n  read:    " << Describe(read)
                    << "\n  TagLib:  " << Describe(theirs) << "\n  written: " << Describe(expected);
    }
  }
}

}  // namespace
