// SPDX-License-Identifier: MIT
// The ID3v1 tag: the last 128 bytes of an MP3 file, split into fixed fields.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ordalo {

// A string of at most Capacity bytes, like a length-prefixed short string: whatever is stored
// beyond the capacity is cut off. Bytes of value 0 are ordinary characters here.
template <std::size_t Capacity>
class ShortString {
 public:
  ShortString() = default;
  ShortString(std::string_view text) : text_(text.substr(0, std::min(text.size(), Capacity))) {}

  static constexpr std::size_t capacity() { return Capacity; }
  const std::string& str() const { return text_; }
  operator const std::string&() const { return text_; }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  void clear() { text_.clear(); }
  void push_back(char c) {
    if (text_.size() < Capacity) text_.push_back(c);
  }
  std::string& raw() { return text_; }  // for in-place trimming; never grows the text
  friend bool operator==(const ShortString& a, const ShortString& b) = default;
  friend bool operator==(const ShortString& a, std::string_view b) { return a.text_ == b; }

 private:
  std::string text_;
};

// The fields of an ID3v1 trailer, byte for byte.
struct Id3v1Record {
  ShortString<3> header;  // "TAG" in a trailer that is an ID3v1 tag
  ShortString<30> title;
  ShortString<30> artist;
  ShortString<30> album;
  ShortString<4> year;
  ShortString<30> comment;
  std::uint8_t genre = 0;
};

inline constexpr std::size_t kTagSize = 128;
inline constexpr std::uint8_t kGenreOther = 12;

// Resets every text of the record and sets the genre to "Other".
void ClearTag(Id3v1Record& rec);
// Removes blanks (value 32) from the end only; a zero byte stops the trimming.
void TrimTrailingSpaces(std::string& text);
// Splits a 128-byte trailer into the record's fields, byte for byte.
Id3v1Record ParseTagBlock(std::span<const unsigned char, kTagSize> block);
// True when the record came from a trailer that is an ID3v1 tag: it starts with "TAG".
bool IsId3v1Tag(const Id3v1Record& rec);

}  // namespace ordalo
