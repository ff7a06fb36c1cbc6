// SPDX-License-Identifier: MIT
// The layout of an AIFF or AIFC file: "FORM", a 32-bit big-endian size, "AIFF" or "AIFC", then
// chunks of a four-letter id, a big-endian size and the data, padded to an even length. The
// tags are an ID3v2 tag in the chunk "ID3 ".
#include <array>
#include <cstring>

#include "FormatTags.h"

namespace ordalo {

namespace {

// Real files hold a handful of chunks; more than this is no real file.
constexpr int kMostChunks = 1 << 16;

}  // namespace

TagStatus ReadAiffTags(TagSource& source, TagTexts& out) {
  std::array<unsigned char, 12> header;
  if (!source.Read(0, header) || std::memcmp(header.data(), "FORM", 4) != 0 ||
      (std::memcmp(&header[8], "AIFF", 4) != 0 && std::memcmp(&header[8], "AIFC", 4) != 0)) {
    if (source.ok()) source.Damage(TagDamage::BadStart);
    return source.End(false);
  }
  const long long end = std::min<long long>(8 + BigEndian32(&header[4]), source.size());
  long long position = 12;
  for (int chunks = 0; position + 8 <= end; ++chunks) {
    if (chunks == kMostChunks) {
      source.Damage(TagDamage::BadLayout);
      return source.End(false);
    }
    std::array<unsigned char, 8> chunk;
    if (!source.Read(position, chunk)) return source.End(false);
    const long long size = BigEndian32(&chunk[4]);
    const long long data = position + 8;
    if (size > source.size() - data) {
      source.Damage(TagDamage::PastTheEnd);
      return source.End(false);
    }
    if (std::memcmp(chunk.data(), "ID3 ", 4) == 0 || std::memcmp(chunk.data(), "id3 ", 4) == 0)
      return ReadId3v2At(source, data, size, out);
    position = data + size + (size & 1);
  }
  return source.End(false);
}

}  // namespace ordalo
