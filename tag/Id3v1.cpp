// SPDX-License-Identifier: MIT
#include "Id3v1.h"

namespace ordalo {

namespace {

// Cuts a 128-byte trailer into its fixed fields. ParseTagBlock copies them through AppendBytes
// without checking the mark at the start, so any block yields a record. IsId3v1Tag has to be asked
// before the fields are trusted as a tag's.
template <std::size_t N>
void AppendBytes(ShortString<N>& field, std::span<const unsigned char, kTagSize> block,
                 std::size_t first, std::size_t count) {
  for (std::size_t i = first; i < first + count; ++i) field.push_back(static_cast<char>(block[i]));
}

}  // namespace

void ClearTag(Id3v1Record& rec) {
  rec = Id3v1Record{};
  rec.genre = kGenreOther;
}

void TrimTrailingSpaces(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

Id3v1Record ParseTagBlock(std::span<const unsigned char, kTagSize> block) {
  Id3v1Record rec;
  AppendBytes(rec.header, block, 0, 3);
  AppendBytes(rec.year, block, 93, 4);
  AppendBytes(rec.title, block, 3, 30);
  AppendBytes(rec.artist, block, 33, 30);
  AppendBytes(rec.album, block, 63, 30);
  AppendBytes(rec.comment, block, 97, 30);
  rec.genre = block[127];
  // Zero bytes stay: "AB", a zero and two blanks become "AB" and the zero. The header is left
  // untrimmed for IsId3v1Tag.
  for (std::string* text :
       {&rec.artist.raw(), &rec.title.raw(), &rec.album.raw(), &rec.comment.raw(), &rec.year.raw()})
    TrimTrailingSpaces(*text);
  return rec;
}

bool IsId3v1Tag(const Id3v1Record& rec) {
  return rec.header == std::string_view("TAG");
}

}  // namespace ordalo
