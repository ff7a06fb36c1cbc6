// SPDX-License-Identifier: MIT
#include "Id3v1.h"

namespace ordalo {

namespace {

// The index is not checked, so first + count must stay within the block's 128 bytes.
template <std::size_t N>
void AppendBytes(ShortString<N>& field, std::span<const unsigned char, kTagSize> block,
                 std::size_t first, std::size_t count) {
  for (std::size_t i = first; i < first + count; ++i) field.push_back(static_cast<char>(block[i]));
}

}  // namespace

void ClearTag(TID3Rec& rec) {
  rec.Header.clear();
  rec.Title.clear();
  rec.Artist.clear();
  rec.Album.clear();
  rec.Year.clear();
  rec.Comment.clear();
  rec.GenreID = kGenreOther;
}

void TrimTrailingSpaces(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

TID3Rec ParseTagBlock(std::span<const unsigned char, kTagSize> block) {
  TID3Rec rec;
  ClearTag(rec);
  AppendBytes(rec.Header, block, 0, 3);
  // The fields adjoin without gaps: album 63 to 92, year 93 to 96, comment 97 to 126, genre 127.
  AppendBytes(rec.Year, block, 93, 4);
  AppendBytes(rec.Title, block, 3, 30);
  AppendBytes(rec.Artist, block, 33, 30);
  AppendBytes(rec.Album, block, 63, 30);
  AppendBytes(rec.Comment, block, 97, 30);
  rec.GenreID = block[127];
  // Header is not trimmed, so IsId3v1Tag compares the three bytes as read.
  TrimTrailingSpaces(rec.Artist.raw());
  TrimTrailingSpaces(rec.Title.raw());
  TrimTrailingSpaces(rec.Album.raw());
  TrimTrailingSpaces(rec.Comment.raw());
  TrimTrailingSpaces(rec.Year.raw());
  return rec;
}

// ParseTagBlock fills the fields whatever the block holds, so only this check tells a tag from
// other data; case counts, and "tag" fails.
bool IsId3v1Tag(const TID3Rec& rec) {
  return rec.Header == std::string_view("TAG");
}

}  // namespace ordalo
