// SPDX-License-Identifier: MIT
// ID3v2 tags built in code, byte for byte, with the quirks real writers leave in them: every
// version, encoding and byte order, unsynchronisation, extended headers, frame flags, plain
// sizes in 2.4, padding, and sizes that lie.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_files {

enum class TextEncoding : unsigned char { Latin1 = 0, Utf16 = 1, Utf16BE = 2, Utf8 = 3 };
// The byte order of UTF-16 text (encoding 1) and whether each value starts with its mark.
enum class Utf16Order { LittleWithMark, BigWithMark, LittleWithoutMark };

// A text frame's data: the encoding byte, then the values (given as UTF-8) separated by a zero
// of the encoding's width; `terminated` ends the last value with one as well.
std::string TextFrameData(TextEncoding encoding, const std::vector<std::string>& values,
                          Utf16Order order = Utf16Order::LittleWithMark, bool terminated = false);

// Appends UTF-8 text as UTF-16 in the given byte order, without a mark or a final zero.
void PutUtf16(std::string& out, std::string_view utf8, bool bigEndian);

// Inserts a zero after every 0xFF that is followed by 0x00, by a byte of 0xE0 or more, or by
// nothing, as writers unsynchronise.
std::string Unsynchronise(std::string_view bytes);

struct Id3v2Frame {
  std::string id;    // "TPE1", or "TP1" in 2.2
  std::string data;  // as the frame holds it, before unsynchronisation
  // Frame format flags in the tag's version: the builder adds the bytes they announce.
  bool grouping = false;                      // 2.3, 2.4: a group byte before the data
  bool dataLengthIndicator = false;           // 2.4: a syncsafe data length before the data
  bool unsynchronise = false;                 // 2.4: this frame's data only
  unsigned char extraFormatFlags = 0;         // raw bits, e.g. compression or encryption
  bool plainSize = false;                     // 2.4: a plain 32-bit size, the common fault
  std::optional<std::uint32_t> declaredSize;  // a size that lies
};

struct Id3v2Tag {
  int version = 4;  // 2, 3 or 4
  std::vector<Id3v2Frame> frames;
  // 2.2, 2.3: the whole tag after its header; 2.4: the header flag that marks every frame.
  bool unsynchronise = false;
  bool extendedHeader = false;  // one with a CRC, so that its size is not the minimum
  std::size_t padding = 0;
  std::optional<std::uint32_t> declaredSize;  // the header's tag size, when it should lie

  std::string Bytes() const;
};

// Shorthands for the three frames the reader wants, in the version's names.
Id3v2Frame Artist(int version, std::string data);
Id3v2Frame Album(int version, std::string data);
Id3v2Frame AlbumArtist(int version, std::string data);

}  // namespace testing_files
