// SPDX-License-Identifier: MIT
// The layout of a WAV file: "RIFF", a 32-bit little-endian size, "WAVE", then chunks of a
// four-letter id, a little-endian size and the data, padded to an even length. The tags are an
// ID3v2 tag in the chunk "id3 " (or "ID3 "), and a "LIST" chunk of the type "INFO" whose
// sub-chunks hold zero-ended texts: IART the artist, IPRD the album (the product).
#include <array>
#include <cstring>
#include <vector>

#include "FormatTags.h"

namespace ordalo {

namespace {

constexpr int kMostChunks = 1 << 16;

void ReadInfoList(TagSource& source, long long position, long long end, TagTexts& out) {
  std::vector<unsigned char> text;
  for (int chunks = 0; position + 8 <= end && source.ok(); ++chunks) {
    if (chunks == kMostChunks) {
      source.Damage(TagDamage::BadLayout);
      return;
    }
    std::array<unsigned char, 8> chunk;
    if (!source.Read(position, chunk)) return;
    const long long size = LittleEndian32(&chunk[4]);
    const long long data = position + 8;
    if (size > end - data) {
      source.Damage(TagDamage::PastTheEnd);
      return;
    }
    const int field = std::memcmp(chunk.data(), "IART", 4) == 0   ? 0
                      : std::memcmp(chunk.data(), "IPRD", 4) == 0 ? 1
                                                                  : -1;
    if (field >= 0 && FieldOf(out, field).empty()) {
      text.resize(static_cast<std::size_t>(std::min<long long>(size, kMaxTextBytes)));
      if (!source.Read(data, text)) return;
      DecodeSingleByteValues(text, static_cast<long long>(text.size()) < size, true,
                             FieldOf(out, field));
    }
    position = data + size + (size & 1);
  }
}

}  // namespace

TagStatus ReadWavTags(TagSource& source, TagTexts& out) {
  std::array<unsigned char, 12> header;
  if (!source.Read(0, header)) return source.End(false);
  // RF64 and BW64, WAV beyond 4 GiB, hold their sizes elsewhere; their tags are not read.
  if ((std::memcmp(header.data(), "RF64", 4) == 0 || std::memcmp(header.data(), "BW64", 4) == 0) &&
      std::memcmp(&header[8], "WAVE", 4) == 0)
    return source.End(false);
  if (std::memcmp(header.data(), "RIFF", 4) != 0 || std::memcmp(&header[8], "WAVE", 4) != 0) {
    source.Damage(TagDamage::BadStart);
    return source.End(false);
  }
  const long long end = std::min<long long>(8 + LittleEndian32(&header[4]), source.size());
  TagTexts id3, info;
  bool found = false;
  long long position = 12;
  for (int chunks = 0; position + 8 <= end && source.ok(); ++chunks) {
    if (chunks == kMostChunks) {
      source.Damage(TagDamage::BadLayout);
      break;
    }
    std::array<unsigned char, 12> chunk;
    if (!source.Read(position, std::span(chunk).first(8))) break;
    const long long size = LittleEndian32(&chunk[4]);
    const long long data = position + 8;
    if (size > source.size() - data) {
      source.Damage(TagDamage::PastTheEnd);
      break;
    }
    if (std::memcmp(chunk.data(), "id3 ", 4) == 0 || std::memcmp(chunk.data(), "ID3 ", 4) == 0) {
      if (ReadId3v2At(source, data, size, id3) == TagStatus::Found) found = true;
    } else if (std::memcmp(chunk.data(), "LIST", 4) == 0 && size >= 4) {
      if (!source.Read(data, std::span(chunk).subspan(8, 4))) break;
      if (std::memcmp(&chunk[8], "INFO", 4) == 0) {
        found = true;
        ReadInfoList(source, data + 4, data + size, info);
      }
    }
    position = data + size + (size & 1);
  }
  out = std::move(id3);
  FillEmptyFields(out, std::move(info));
  return source.End(found);
}

}  // namespace ordalo
