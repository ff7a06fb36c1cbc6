// SPDX-License-Identifier: MIT
#include "Id3v2Builder.h"

#include <stdexcept>

namespace testing_files {

namespace {

// The code points of valid UTF-8; tests give only valid text here.
std::u32string CodePoints(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte: 1F, 0F or 07 for two, three or four bytes.
    // C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t cp = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    out.push_back(cp);
    i += length;
  }
  return out;
}

void PutUnit(std::string& out, char32_t unit, bool bigEndian) {
  const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
  out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
}

}  // namespace

void PutUtf16(std::string& out, std::string_view utf8, bool bigEndian) {
  for (const char32_t cp : CodePoints(utf8)) {
    if (cp < 0x10000) {
      PutUnit(out, cp, bigEndian);
    } else {
      // Above U+FFFF a code point becomes two surrogates of ten bits each: U+1F600 less 0x10000 is
      // 0xF600, which gives D83D and DE00.
      PutUnit(out, 0xD800 + ((cp - 0x10000) >> 10), bigEndian);
      PutUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF), bigEndian);
    }
  }
}

namespace {

std::string BigEndianBytes(std::uint32_t value, int count) {
  std::string out;
  for (int i = count - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

// Seven bits go in each byte, so no size byte can look like the FF of an MPEG sync: 300 becomes 00
// 00 02 2C. Four bytes hold 28 bits, hence the limit.
std::string SyncsafeBytes(std::uint32_t value) {
  if (value >= (1u << 28)) throw std::invalid_argument("no syncsafe size holds this");
  std::string out;
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((value >> (7 * i)) & 0x7F));
  return out;
}

std::string FrameBytes(const Id3v2Frame& frame, int version, bool tagUnsynchronised) {
  // Version 2.2 frames have a three-letter name, a three-byte size and no flags, so the frame's
  // other options do nothing here.
  if (version == 2) {
    const auto size = frame.declaredSize.value_or(static_cast<std::uint32_t>(frame.data.size()));
    return frame.id + BigEndianBytes(size, 3) + frame.data;
  }
  std::string payload;
  unsigned char format = frame.extraFormatFlags;
  // The extra bytes stand before the data, the group first and then the data length, and they
  // count in the frame size.
  if (frame.grouping) {
    payload.push_back('\x01');
    format |= version == 3 ? 0x20 : 0x40;
  }
  if (version == 4 && frame.dataLengthIndicator) {
    // This is the size before unsynchronisation, so a reader can check the length of the data it
    // restores.
    payload += SyncsafeBytes(static_cast<std::uint32_t>(frame.data.size()));
    format |= 0x01;
  }
  const bool unsynchronise = version == 4 && (frame.unsynchronise || tagUnsynchronised);
  payload += unsynchronise ? Unsynchronise(frame.data) : frame.data;
  // Only the frame's own choice sets its flag; with the tag-wide one alone the data is changed,
  // but just the tag header says so.
  if (version == 4 && frame.unsynchronise) format |= 0x02;
  const auto size = frame.declaredSize.value_or(static_cast<std::uint32_t>(payload.size()));
  const std::string sizeBytes =
      version == 3 || frame.plainSize ? BigEndianBytes(size, 4) : SyncsafeBytes(size);
  return frame.id + sizeBytes + '\0' + static_cast<char>(format) + payload;
}

}  // namespace

// Values are parted by a NUL as wide as the encoding's unit; the last gets one only when
// `terminated`. No values give just the encoding byte.
std::string TextFrameData(TextEncoding encoding, const std::vector<std::string>& values,
                          Utf16Order order, bool terminated) {
  std::string out(1, static_cast<char>(encoding));
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string& value = values[i];
    const bool last = i + 1 == values.size();
    switch (encoding) {
      case TextEncoding::Latin1:
        for (const char32_t cp : CodePoints(value)) {
          if (cp > 0xFF) throw std::invalid_argument("not Latin-1: " + value);
          out.push_back(static_cast<char>(cp));
        }
        break;
      case TextEncoding::Utf8:
        out += value;
        break;
      case TextEncoding::Utf16:
        if (order == Utf16Order::LittleWithMark) out += "\xFF\xFE";
        if (order == Utf16Order::BigWithMark) out += "\xFE\xFF";
        PutUtf16(out, value, order == Utf16Order::BigWithMark);
        break;
      case TextEncoding::Utf16BE:
        PutUtf16(out, value, true);
        break;
    }
    const bool wide = encoding == TextEncoding::Utf16 || encoding == TextEncoding::Utf16BE;
    if (!last || terminated) out.append(wide ? 2 : 1, '\0');
  }
  return out;
}

std::string Unsynchronise(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    if (static_cast<unsigned char>(bytes[i]) != 0xFF) continue;
    // FF before E0 or more would look like an MPEG sync, and FF before 00 would lose that zero
    // when undone: FF FB becomes FF 00 FB, FF 00 becomes FF 00 00, and FF 41 stays.
    if (i + 1 == bytes.size() || bytes[i + 1] == '\0' ||
        static_cast<unsigned char>(bytes[i + 1]) >= 0xE0)
      out.push_back('\0');
  }
  return out;
}

std::string Id3v2Tag::Bytes() const {
  std::string body;
  if (extendedHeader && version == 3) {
    // Ten bytes after the size: flags with the CRC bit, the padding size, the CRC.
    body += BigEndianBytes(10, 4) + std::string("\x80\x00", 2) +
            BigEndianBytes(static_cast<std::uint32_t>(padding), 4) + "\x12\x34\x56\x78";
  } else if (extendedHeader && version == 4) {
    // Twelve bytes with the size itself: one flag byte with the CRC bit, then the CRC.
    body += SyncsafeBytes(12) + std::string("\x01\x20\x05\x01\x02\x03\x04\x05", 8);
  }
  const bool tagUnsynchronised = unsynchronise && version == 4;
  for (const Id3v2Frame& frame : frames) body += FrameBytes(frame, version, tagUnsynchronised);
  body.append(padding, '\0');
  // Up to 2.3 the whole body is treated at once, extended header and padding too; for 2.4
  // FrameBytes did it frame by frame. It must come before the size is taken below.
  if (unsynchronise && version < 4) body = Unsynchronise(body);
  unsigned char flags = 0;
  if (unsynchronise) flags |= 0x80;
  if (extendedHeader) flags |= 0x40;
  return std::string("ID3") + static_cast<char>(version) + '\0' + static_cast<char>(flags) +
         SyncsafeBytes(declaredSize.value_or(static_cast<std::uint32_t>(body.size()))) + body;
}

// `data` is the finished frame data, starting with the encoding byte, as TextFrameData gives it.
Id3v2Frame Artist(int version, std::string data) {
  return Id3v2Frame{.id = version == 2 ? "TP1" : "TPE1", .data = std::move(data)};
}

Id3v2Frame Album(int version, std::string data) {
  return Id3v2Frame{.id = version == 2 ? "TAL" : "TALB", .data = std::move(data)};
}

Id3v2Frame AlbumArtist(int version, std::string data) {
  return Id3v2Frame{.id = version == 2 ? "TP2" : "TPE2", .data = std::move(data)};
}

}  // namespace testing_files
