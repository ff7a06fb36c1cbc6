// SPDX-License-Identifier: MIT
// The layout of a DSF file: the DSD chunk ("DSD ", its size 28, the file's size, and the offset
// of the metadata chunk or 0, all 64-bit little-endian), then the format and data chunks; the
// metadata chunk is an ID3v2 tag.
#include <array>
#include <cstring>

#include "FormatTags.h"

namespace ordalo {

TagStatus ReadDsfTags(TagSource& source, TagTexts& out) {
  std::array<unsigned char, 28> header;
  if (!source.Read(0, header) || std::memcmp(header.data(), "DSD ", 4) != 0) {
    if (source.ok()) source.Damage(TagDamage::BadStart);
    return source.End(false);
  }
  const std::uint64_t metadata = LittleEndian64(&header[20]);
  if (metadata == 0) return source.End(false);
  if (metadata >= static_cast<std::uint64_t>(source.size())) {
    source.Damage(TagDamage::PastTheEnd);
    return source.End(false);
  }
  const auto offset = static_cast<long long>(metadata);
  return ReadId3v2At(source, offset, source.size() - offset, out);
}

}  // namespace ordalo
