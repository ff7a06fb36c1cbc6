// SPDX-License-Identifier: MIT
// The texts the sort run names folders after, as every format's reader gives them, and the
// decoding of the tags' text encodings into valid UTF-8 without zero bytes.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace ordalo {

// The fields the sort run uses, as valid UTF-8: the first non-empty one of several values; empty
// when the tag has none.
struct TagTexts {
  std::string artist;
  std::string album;
  std::string albumArtist;
};

// The three fields by number: 0 artist, 1 album, 2 album artist.
inline std::string& FieldOf(TagTexts& texts, int index) {
  return index == 0 ? texts.artist : index == 1 ? texts.album : texts.albumArtist;
}
// Fills each empty field of `into` from `from`: a format with two tags takes each field from
// the first that has it, as the field's libraries join them.
void FillEmptyFields(TagTexts& into, TagTexts&& from);
bool HasEveryField(const TagTexts& texts);

// A text frame that holds more than this is read only this far: a folder name holds 255 bytes at
// most, and a damaged size must not make a reader hold much.
inline constexpr std::size_t kMaxTextBytes = 64 * 1024;

using TextBytes = std::span<const unsigned char>;

void AppendLatin1(TextBytes text, std::string& out);
// One or more values separated by zero bytes, in UTF-8 (`utf8`) or Latin-1: the first value
// that is not empty. Text declared UTF-8 that is not is mostly Latin-1 from a writer that got
// the encoding wrong, and is read so. `cut` says the text was cut off at its end: a UTF-8
// sequence cut there is dropped.
void DecodeSingleByteValues(TextBytes text, bool cut, bool utf8, std::string& out);
// One UTF-16 value without a byte-order mark, up to its first zero unit: pairs of surrogates
// become one code point, a surrogate without its other half U+FFFD, unless the text was cut
// right after it.
void DecodeUtf16Value(TextBytes text, bool bigEndian, bool cut, std::string& out);

// ASCII keys without regard to case.
bool KeyEquals(std::string_view key, std::string_view upperCaseName);

}  // namespace ordalo
