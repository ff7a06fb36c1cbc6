// SPDX-License-Identifier: MIT
// ParseTagBlock on any 128 bytes: each field holds exactly its bytes less the blanks at its
// end, and the artist and album become folder names that keep every rule.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FolderNameChecks.h"
#include "NamingRules.h"
#include "TagReader.h"

using namespace ordalo;

namespace {

// Turns the input into one full block, parses it, and compares every parsed field with the bytes
// at its fixed offset. The artist and album then go through the naming code with the capitalise
// option off and on.
void CheckField(const std::string& field, const std::array<unsigned char, kTagSize>& block,
                std::size_t first, std::size_t width) {
  const std::string raw(reinterpret_cast<const char*>(block.data()) + first, width);
  Require(field.size() <= width, "a field is longer than its bytes");
  Require(raw.compare(0, field.size(), field) == 0, "a field is not a prefix of its bytes");
  // With the two checks around it this leaves one possible answer: for "Abba" and 26 blanks the
  // search starts at byte 4 and must find nothing.
  Require(raw.find_first_not_of(' ', field.size()) == std::string::npos,
          "a field lost more than the blanks at its end");
  Require(field.empty() || field.back() != ' ', "a field keeps a blank at its end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<unsigned char, kTagSize> block;
  // An input shorter than the block leaves blanks behind it, never uninitialised bytes; a longer
  // one is cut.
  block.fill(' ');
  std::memcpy(block.data(), data, size < kTagSize ? size : kTagSize);

  const Id3v1Record rec = ParseTagBlock(block);
  Require(rec.header.str() == std::string(reinterpret_cast<const char*>(block.data()), 3),
          "the header is not the first three bytes");
  // The fields adjoin without gaps: 3 + 30 = 33, then 63, 93, 97 and 127, where the genre byte
  // stands.
  CheckField(rec.title, block, 3, 30);
  CheckField(rec.artist, block, 33, 30);
  CheckField(rec.album, block, 63, 30);
  CheckField(rec.year, block, 93, 4);
  CheckField(rec.comment, block, 97, 30);
  Require(rec.genre == block[127], "the genre is not the last byte");

  for (const std::string* field : {&rec.artist.str(), &rec.album.str()}) {
    for (const bool capitalise : {false, true}) {
      const std::string name = TagFolderName(*field, capitalise, TagText::Id3v1);
      if (!name.empty()) CheckTagFolderName(name);
    }
  }
  return 0;
}
