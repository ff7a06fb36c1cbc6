// SPDX-License-Identifier: MIT
// The layout of an ASF file (WMA): objects, each a 16-byte GUID and a 64-bit little-endian size
// that includes those 24 bytes. The Header Object comes first and holds the others; the tags
// are in its Content Description Object (five lengths, then title, author, copyright,
// description and rating in UTF-16LE) and its Extended Content Description Object
// (descriptors of a name, a value type and a value).
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "FormatTags.h"

namespace ordalo {

namespace {

using Guid = std::array<unsigned char, 16>;

constexpr Guid kHeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid kContentDescription = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                      0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid kExtendedContentDescription = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                              0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
constexpr long long kObjectHeader = 24;
constexpr unsigned kUnicodeString = 0;
// "WM/AlbumArtist" with its zero, in UTF-16: the longest name wanted.
constexpr unsigned kLongestName = 30;

// Reads `length` bytes of UTF-16LE text at the stream's position into `field`, up to
// kMaxTextBytes of them, and passes over the rest.
bool ReadText(ByteStream& in, std::uint64_t length, std::string& field) {
  const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(length, kMaxTextBytes));
  std::vector<unsigned char> text(take);
  if (!in.Read(text)) return false;
  DecodeUtf16Value(text, false, take < length, field);
  return in.Skip(length - take);
}

std::uint16_t Le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

int WantedName(std::span<const unsigned char> name) {
  std::string text;
  DecodeUtf16Value(name, false, false, text);
  if (KeyEquals(text, "WM/ALBUMTITLE")) return 1;
  if (KeyEquals(text, "WM/ALBUMARTIST")) return 2;
  return -1;
}

bool ReadContentDescription(FileRange& in, TagTexts& out) {
  std::array<unsigned char, 10> lengths;
  if (!in.Read(lengths) || !in.Skip(Le16(&lengths[0]))) return false;
  return !out.artist.empty() || ReadText(in, Le16(&lengths[2]), out.artist);
}

bool ReadExtendedContentDescription(FileRange& in, TagTexts& out) {
  std::array<unsigned char, 2> count;
  if (!in.Read(count)) return false;
  for (unsigned left = Le16(count.data()); left > 0 && !HasEveryField(out); --left) {
    std::array<unsigned char, 2> length;
    if (!in.Read(length)) return false;
    const unsigned nameLength = Le16(length.data());
    int field = -1;
    if (nameLength <= kLongestName) {
      std::array<unsigned char, kLongestName> name;
      if (!in.Read(std::span(name).first(nameLength))) return false;
      field = WantedName(std::span(name).first(nameLength));
    } else if (!in.Skip(nameLength)) {
      return false;
    }
    std::array<unsigned char, 4> typeAndLength;
    if (!in.Read(typeAndLength)) return false;
    const unsigned valueLength = Le16(&typeAndLength[2]);
    if (field >= 0 && Le16(typeAndLength.data()) == kUnicodeString && FieldOf(out, field).empty()) {
      if (!ReadText(in, valueLength, FieldOf(out, field))) return false;
    } else if (!in.Skip(valueLength)) {
      return false;
    }
  }
  return true;
}

}  // namespace

TagStatus ReadAsfTags(TagSource& source, TagTexts& out) {
  std::array<unsigned char, 30> header;
  if (!source.Read(0, header) || std::memcmp(header.data(), kHeaderObject.data(), 16) != 0) {
    if (source.ok()) source.Damage(TagDamage::BadStart);
    return source.End(false);
  }
  const std::uint64_t headerSize = LittleEndian64(&header[16]);
  if (headerSize < header.size()) {
    source.Damage(TagDamage::BadLayout);
    return source.End(false);
  }
  if (headerSize > static_cast<std::uint64_t>(source.size())) {
    source.Damage(TagDamage::PastTheEnd);
    return source.End(false);
  }
  const auto end = static_cast<long long>(headerSize);
  bool found = false;
  long long position = static_cast<long long>(header.size());
  // Each object takes 24 bytes at least, so the header's end ends a count that lies.
  for (std::uint32_t left = LittleEndian32(&header[24]); left > 0 && position < end; --left) {
    std::array<unsigned char, kObjectHeader> object;
    if (end - position < kObjectHeader) {
      source.Damage(TagDamage::BadLayout);
      break;
    }
    if (!source.Read(position, object)) break;
    const std::uint64_t size = LittleEndian64(&object[16]);
    if (size < kObjectHeader || size > static_cast<std::uint64_t>(end - position)) {
      source.Damage(size < kObjectHeader ? TagDamage::BadLayout : TagDamage::PastTheEnd);
      break;
    }
    FileRange body(source, position + kObjectHeader, position + static_cast<long long>(size));
    const bool simple = std::memcmp(object.data(), kContentDescription.data(), 16) == 0;
    const bool extended = std::memcmp(object.data(), kExtendedContentDescription.data(), 16) == 0;
    if (simple || extended) {
      found = true;
      if (!(simple ? ReadContentDescription(body, out) : ReadExtendedContentDescription(body, out)))
        break;
    }
    position += static_cast<long long>(size);
  }
  return source.End(found);
}

}  // namespace ordalo
