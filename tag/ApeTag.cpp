// SPDX-License-Identifier: MIT
// The layout of an APEv2 tag: items, then a 32-byte footer ("APETAGEX", version, the size of the
// items and the footer, the number of items, flags), all little-endian; a header of the same
// form may come before the items, and a tag at the file's start has one. Each item: the size of
// its value, its flags (bits 1-2: 0 text, 1 binary, 2 a link), a key of ASCII letters ending in a
// zero, and the value; text is UTF-8, several values separated by zeros.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "FormatTags.h"
#include "Id3v1.h"

namespace ordalo {

namespace {

constexpr long long kFooterSize = 32;
constexpr std::uint32_t kHasNoFooter = 1u << 30;
constexpr std::uint32_t kIsHeader = 1u << 29;
// Keys are 2 to 255 characters long.
constexpr std::size_t kLongestKey = 255;

bool IsApeHeader(std::span<const unsigned char> bytes) {
  return bytes.size() >= 8 && std::memcmp(bytes.data(), "APETAGEX", 8) == 0;
}

int WantedKey(std::string_view key) {
  if (KeyEquals(key, "ARTIST")) return 0;
  if (KeyEquals(key, "ALBUM")) return 1;
  if (KeyEquals(key, "ALBUM ARTIST") || KeyEquals(key, "ALBUMARTIST")) return 2;
  return -1;
}

// The items in [start, end), `count` of them at most.
void ReadItems(TagSource& source, long long start, long long end, std::uint32_t count,
               TagTexts& out) {
  std::vector<unsigned char> value;
  for (long long position = start; count > 0 && position < end && !HasEveryField(out); --count) {
    std::array<unsigned char, 8> head;
    if (end - position < 8) {
      source.Damage(TagDamage::BadLayout);
      return;
    }
    if (!source.Read(position, head)) return;
    const std::uint32_t size = LittleEndian32(head.data());
    const std::uint32_t flags = LittleEndian32(&head[4]);
    position += 8;
    const auto key = source.View(position, kLongestKey + 1);
    const auto zero = std::find(key.begin(), key.end(), 0);
    if (!source.ok()) return;
    if (zero == key.end() || position + (zero - key.begin()) + 1 > end) {
      source.Damage(TagDamage::BadLayout);
      return;
    }
    const int field = WantedKey(
        {reinterpret_cast<const char*>(key.data()), static_cast<std::size_t>(zero - key.begin())});
    position += (zero - key.begin()) + 1;
    if (size > end - position) {
      source.Damage(TagDamage::PastTheEnd);
      return;
    }
    if (field >= 0 && ((flags >> 1) & 3) == 0 && FieldOf(out, field).empty()) {
      value.resize(std::min<std::size_t>(size, kMaxTextBytes));
      if (!source.Read(position, value)) return;
      DecodeSingleByteValues(value, value.size() < size, true, FieldOf(out, field));
    }
    position += size;
  }
}

// The tag whose footer or header lies at `at`; false when none does.
bool ReadTagAt(TagSource& source, long long at, TagTexts& out) {
  std::array<unsigned char, kFooterSize> bytes;
  const auto seen = source.View(at, kFooterSize);
  if (!IsApeHeader(seen)) return false;
  if (!source.Read(at, bytes)) return true;
  const std::uint32_t size = LittleEndian32(&bytes[12]);
  const std::uint32_t count = LittleEndian32(&bytes[16]);
  const std::uint32_t flags = LittleEndian32(&bytes[20]);
  if (flags & kIsHeader) {
    // The items follow the header; the size counts them and the footer, if there is one.
    const long long items = size - ((flags & kHasNoFooter) ? 0 : kFooterSize);
    if (items < 0 || items > source.size() - (at + kFooterSize)) {
      source.Damage(items < 0 ? TagDamage::BadLayout : TagDamage::PastTheEnd);
      return true;
    }
    ReadItems(source, at + kFooterSize, at + kFooterSize + items, count, out);
    return true;
  }
  const long long items = static_cast<long long>(size) - kFooterSize;
  if (items < 0 || items > at) {
    source.Damage(items < 0 ? TagDamage::BadLayout : TagDamage::PastTheEnd);
    return true;
  }
  ReadItems(source, at - items, at, count, out);
  return true;
}

bool HasMagic(AudioFormat format, std::span<const unsigned char> start) {
  const auto is = [&](std::string_view magic) {
    return start.size() >= magic.size() &&
           std::memcmp(start.data(), magic.data(), magic.size()) == 0;
  };
  switch (format) {
    case AudioFormat::Ape:
      return is("MAC ");
    case AudioFormat::WavPack:
      return is("wvpk");
    case AudioFormat::Musepack:
      return is("MPCK") || is("MP+");
    default:
      return false;
  }
}

}  // namespace

TagStatus ReadApeTags(AudioFormat format, TagSource& source, TagTexts& out) {
  const long long id3v2 = Id3v2LengthAt(source, 0);
  // A tag at the start comes before the stream, in place of an ID3v2 tag.
  if (ReadTagAt(source, id3v2, out)) return source.End(true);
  if (!source.ok()) return source.End(false);
  if (!HasMagic(format, source.View(id3v2, 4))) {
    if (source.ok()) source.Damage(TagDamage::BadStart);
    return source.End(false);
  }
  const long long size = source.size();
  bool found = size >= kFooterSize && ReadTagAt(source, size - kFooterSize, out);
  if (!found && source.ok() && size >= static_cast<long long>(kTagSize) + kFooterSize) {
    const auto trailer = source.View(size - static_cast<long long>(kTagSize), 3);
    if (trailer.size() == 3 && std::memcmp(trailer.data(), "TAG", 3) == 0)
      found = ReadTagAt(source, size - static_cast<long long>(kTagSize) - kFooterSize, out);
  }
  return source.End(found);
}

}  // namespace ordalo
