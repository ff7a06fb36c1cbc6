// SPDX-License-Identifier: MIT
// The layout of a FLAC file: an optional ID3v2 tag, "fLaC", then metadata blocks, each with a
// header of one byte (the last block's flag and the type) and a 24-bit big-endian length.
#include <array>

#include "FormatTags.h"
#include "VorbisComment.h"

namespace ordalo {

namespace {

constexpr unsigned kVorbisComment = 4;
constexpr unsigned kInvalidBlock = 127;
// Real files hold a dozen blocks; a longer chain of empty ones is no FLAC file.
constexpr int kMostBlocks = 4096;
// Some taggers write more than one ID3v2 tag before the stream; a few are passed over.
constexpr int kMostId3v2Tags = 4;

}  // namespace

TagStatus ReadFlacTags(TagSource& source, TagTexts& out) {
  TagTexts id3v2;
  bool found = false;
  long long position = 0;
  for (int tags = 0; tags < kMostId3v2Tags; ++tags) {
    const long long length = Id3v2LengthAt(source, position);
    if (length == 0) break;
    if (tags == 0 && ReadId3v2At(source, position, length, id3v2) == TagStatus::Found) found = true;
    if (!source.ok()) return source.End(false);
    position += length;
  }
  std::array<unsigned char, 4> bytes;
  if (!source.Read(position, bytes) || bytes != std::array<unsigned char, 4>{'f', 'L', 'a', 'C'}) {
    if (source.ok()) source.Damage(TagDamage::BadStart);
    return source.End(false);
  }
  position += 4;
  for (int blocks = 0;; ++blocks) {
    if (blocks == kMostBlocks) {
      source.Damage(TagDamage::BadLayout);
      break;
    }
    if (!source.Read(position, bytes)) break;
    const unsigned type = bytes[0] & 0x7F;
    const long long length = (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
    const long long start = position + 4;
    if (type == kInvalidBlock) {
      source.Damage(TagDamage::BadLayout);
      break;
    }
    if (length > source.size() - start) {
      source.Damage(TagDamage::PastTheEnd);
      break;
    }
    if (type == kVorbisComment) {
      FileRange block(source, start, start + length);
      found = true;
      ReadVorbisComment(block, out);
      break;
    }
    if (bytes[0] & 0x80) break;  // the last block
    position = start + length;
  }
  FillEmptyFields(out, std::move(id3v2));
  return source.End(found);
}

}  // namespace ordalo
