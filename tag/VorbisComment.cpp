// SPDX-License-Identifier: MIT
#include "VorbisComment.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace ordalo {

namespace {

// "ALBUM ARTIST=" is the longest key wanted, with its "=".
constexpr std::size_t kLongestKey = 13;

// Returns the index that FieldOf takes, or -1 for a key that is passed over.
int WantedField(std::string_view key) {
  if (KeyEquals(key, "ARTIST")) return 0;
  if (KeyEquals(key, "ALBUM")) return 1;
  if (KeyEquals(key, "ALBUMARTIST") || KeyEquals(key, "ALBUM ARTIST")) return 2;
  return -1;
}

}  // namespace

bool ReadVorbisComment(ByteStream& in, TagTexts& out) {
  std::array<unsigned char, 4> length;
  if (!in.Read(length) || !in.Skip(LittleEndian32(length.data()))) return false;
  if (!in.Read(length)) return false;
  std::vector<unsigned char> value;
  // Each field takes four bytes at least, so the stream's end ends a count that lies.
  for (std::uint32_t left = LittleEndian32(length.data()); left > 0; --left) {
    // Returning here leaves the stream inside the block, so a caller cannot count on its position
    // afterwards.
    if (HasEveryField(out)) return true;
    if (!in.Read(length)) return false;
    const std::uint32_t size = LittleEndian32(length.data());
    std::array<unsigned char, kLongestKey> start;
    const std::size_t head = std::min<std::size_t>(size, kLongestKey);
    if (!in.Read(std::span(start).first(head))) return false;
    // The search stops at `head` because the bytes of `start` behind it are unset when the field
    // is shorter than 13 bytes.
    const auto equals = std::find(start.begin(), start.begin() + head, '=');
    const int field = equals == start.begin() + head
                          ? -1
                          : WantedField({reinterpret_cast<const char*>(start.data()),
                                         static_cast<std::size_t>(equals - start.begin())});
    std::uint64_t rest = size - head;
    if (field >= 0 && FieldOf(out, field).empty()) {
      // The first bytes read may already hold part of the value: "ARTIST=The Beatles" has 18
      // bytes, so "The Be" comes from `start` and the other 5 are read below.
      value.assign(equals + 1, start.begin() + head);
      const auto more = static_cast<std::size_t>(
          std::min<std::uint64_t>(rest, kMaxTextBytes - std::min(value.size(), kMaxTextBytes)));
      value.resize(value.size() + more);
      if (!in.Read(std::span(value).last(more))) return false;
      rest -= more;
      // Anything left in `rest` means the value was capped at kMaxTextBytes, possibly inside a
      // character, so it is decoded as cut.
      DecodeSingleByteValues(value, rest > 0, true, FieldOf(out, field));
    }
    // Runs for wanted and unwanted fields alike, so that the next read starts at a length.
    if (!in.Skip(rest)) return false;
  }
  return true;
}

}  // namespace ordalo
