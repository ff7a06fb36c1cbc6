// SPDX-License-Identifier: MIT
// The layout of an ASF file (WMA): objects, each a 16-byte GUID and a 64-bit little-endian size
// that includes those 24 bytes. The Header Object comes first and holds the others; the tags
// are in its Content Description Object (five lengths, then title, author, copyright,
// description and rating in UTF-16LE), its Extended Content Description Object (descriptors of
// a name, a value type and a value), and the Metadata and Metadata Library Objects inside its
// Header Extension Object (records of the same attributes), in the order they come.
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
// The Header Extension Object, and the two objects in it that hold attributes as the Extended
// Content Description does, in records of another layout: Metadata, Metadata Library.
constexpr Guid kHeaderExtension = {0xB5, 0x03, 0xBF, 0x5F, 0x2E, 0xA9, 0xCF, 0x11,
                                   0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid kMetadata = {0xEA, 0xCB, 0xF8, 0xC5, 0xAF, 0x5B, 0x77, 0x48,
                            0x84, 0x67, 0xAA, 0x8C, 0x44, 0xFA, 0x4C, 0xCA};
constexpr Guid kMetadataLibrary = {0x94, 0x1C, 0x23, 0x44, 0x98, 0x94, 0xD1, 0x49,
                                   0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54};
constexpr long long kObjectHeader = 24;
// The Header Extension's own fields before its objects: a GUID, two bytes, the data's size.
constexpr long long kExtensionFields = 22;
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

// An attribute's name of `length` bytes: the field it gives, or -1 (in `field`).
bool ReadName(FileRange& in, unsigned length, int& field) {
  field = -1;
  if (length > kLongestName) return in.Skip(length);
  std::array<unsigned char, kLongestName> name;
  if (!in.Read(std::span(name).first(length))) return false;
  field = WantedName(std::span(name).first(length));
  return true;
}

// An attribute's value of `length` bytes, read into its field when it gives one that is still
// empty and is text, else passed over.
bool ReadValue(FileRange& in, int field, unsigned type, std::uint64_t length, TagTexts& out) {
  if (field >= 0 && type == kUnicodeString && FieldOf(out, field).empty())
    return ReadText(in, length, FieldOf(out, field));
  return in.Skip(length);
}

// Descriptors: the name's length, the name, the type, a 16-bit length of the value, the value.
bool ReadExtendedContentDescription(FileRange& in, TagTexts& out) {
  std::array<unsigned char, 2> count;
  if (!in.Read(count)) return false;
  for (unsigned left = Le16(count.data()); left > 0 && !HasEveryField(out); --left) {
    std::array<unsigned char, 2> length;
    std::array<unsigned char, 4> typeAndLength;
    int field = -1;
    if (!in.Read(length) || !ReadName(in, Le16(length.data()), field) || !in.Read(typeAndLength) ||
        !ReadValue(in, field, Le16(typeAndLength.data()), Le16(&typeAndLength[2]), out))
      return false;
  }
  return true;
}

// A Metadata or Metadata Library object: records of two reserved or index fields, the name's
// length, the type, a 32-bit length of the data, the name and the data.
bool ReadMetadataRecords(FileRange& in, TagTexts& out) {
  std::array<unsigned char, 2> count;
  if (!in.Read(count)) return false;
  for (unsigned left = Le16(count.data()); left > 0 && !HasEveryField(out); --left) {
    std::array<unsigned char, 12> head;
    int field = -1;
    if (!in.Read(head) || !ReadName(in, Le16(&head[4]), field) ||
        !ReadValue(in, field, Le16(&head[6]), LittleEndian32(&head[8]), out))
      return false;
  }
  return true;
}

bool ReadObjects(TagSource& source, long long position, long long end, std::uint32_t count,
                 bool inExtension, bool& found, TagTexts& out);

bool ReadHeaderExtension(TagSource& source, FileRange& body, long long end, bool& found,
                         TagTexts& out) {
  std::array<unsigned char, kExtensionFields> fields;
  if (!body.Read(fields)) return false;
  const std::uint32_t size = LittleEndian32(&fields[18]);
  if (size > end - body.position()) return source.Damage(TagDamage::PastTheEnd);
  // The objects in it are counted by their sizes alone.
  return ReadObjects(source, body.position(), body.position() + size, ~std::uint32_t{0}, true,
                     found, out);
}

// The objects in [position, end), `count` of them at most; false at damage. A Header Extension
// is read only among the Header Object's own objects: one inside another holds nothing readers
// take.
bool ReadObjects(TagSource& source, long long position, long long end, std::uint32_t count,
                 bool inExtension, bool& found, TagTexts& out) {
  // Each object takes 24 bytes at least, so the end ends a count that lies.
  for (; count > 0 && position < end; --count) {
    std::array<unsigned char, kObjectHeader> object;
    if (end - position < kObjectHeader) return source.Damage(TagDamage::BadLayout);
    if (!source.Read(position, object)) return false;
    const std::uint64_t size = LittleEndian64(&object[16]);
    if (size < kObjectHeader || size > static_cast<std::uint64_t>(end - position))
      return source.Damage(size < kObjectHeader ? TagDamage::BadLayout : TagDamage::PastTheEnd);
    const long long objectEnd = position + static_cast<long long>(size);
    FileRange body(source, position + kObjectHeader, objectEnd);
    const auto is = [&](const Guid& guid) {
      return std::memcmp(object.data(), guid.data(), 16) == 0;
    };
    bool read = true;
    if (is(kContentDescription)) {
      found = true;
      read = ReadContentDescription(body, out);
    } else if (is(kExtendedContentDescription)) {
      found = true;
      read = ReadExtendedContentDescription(body, out);
    } else if (is(kMetadata) || is(kMetadataLibrary)) {
      found = true;
      read = ReadMetadataRecords(body, out);
    } else if (is(kHeaderExtension) && !inExtension) {
      read = ReadHeaderExtension(source, body, objectEnd, found, out);
    }
    if (!read) return false;
    position = objectEnd;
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
  bool found = false;
  ReadObjects(source, static_cast<long long>(header.size()), static_cast<long long>(headerSize),
              LittleEndian32(&header[24]), false, found, out);
  return source.End(found);
}

}  // namespace ordalo
