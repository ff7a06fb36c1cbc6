// SPDX-License-Identifier: MIT
// Text that the Unicode rules of every system keep as it is (but for letter case), recognised
// without asking the system (most names are such text), and the one UTF-8 encoder and
// validator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ordalo::platform {

inline bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Text whose characters all lie below U+0300 (UTF-8 lead bytes below 0xCC) holds no combining
// mark and nothing composition changes: it is its own composed form.
inline bool IsComposedAlready(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0xCC) return false;
  return true;
}

// The text with its ASCII letters in upper case, or in lower case; other bytes stay.
inline std::string AsciiInCase(std::string_view text, bool upper) {
  std::string out(text);
  const char from = upper ? 'a' : 'A';
  const char to = upper ? 'A' : 'a';
  for (char& c : out)
    if (c >= from && c <= from + 25) c = static_cast<char>(c - from + to);
  return out;
}

// Appends one code point (at most U+10FFFF) in UTF-8.
inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The length in bytes (1 to 4) of the UTF-8 character that `text` starts with; 0 when the text
// is empty or does not start with a well-formed one (a stray or cut-off byte, an overlong form,
// a surrogate, a code point beyond U+10FFFF). With `incomplete`, also whether the character
// is well-formed as far as the text goes and only lacks bytes at its end.
inline std::size_t Utf8CharacterLength(std::string_view text, bool* incomplete = nullptr) {
  if (incomplete) *incomplete = false;
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range: no overlong forms,
  if (lead >= 0xC2 && lead <= 0xDF) {     // surrogates or code points past U+10FFFF
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= text.size()) {
      if (incomplete) *incomplete = true;
      return 0;
    }
    const auto next = static_cast<unsigned char>(text[k]);
    if (next < low || next > high) return 0;
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

// The code point of a well-formed UTF-8 character of `length` bytes (Utf8CharacterLength).
inline char32_t DecodeUtf8(std::string_view character, std::size_t length) {
  const auto lead = static_cast<unsigned char>(character[0]);
  char32_t c = length == 1   ? lead
               : length == 2 ? lead & 0x1F
               : length == 3 ? lead & 0x0F
                             : lead & 0x07;
  for (std::size_t k = 1; k < length; ++k)
    c = (c << 6) | (static_cast<unsigned char>(character[k]) & 0x3F);
  return c;
}

// The length in bytes of the control character `text` starts with: 1 for C0 (bytes 0 to 31)
// and DEL (127), 2 for C1 (U+0080 to U+009F, in UTF-8 0xC2 and then 0x80 to 0x9F); 0 when it
// starts with none. The one rule for them: folder names leave them out, the terminal and JSON
// show them escaped, so that no name can steer a terminal or a listing.
inline std::size_t ControlCharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto b = static_cast<unsigned char>(text[0]);
  if (b < 0x20 || b == 0x7F) return 1;
  if (b == 0xC2 && text.size() > 1 && (static_cast<unsigned char>(text[1]) & 0xE0) == 0x80)
    return 2;
  return 0;
}

// True when the whole text is valid UTF-8 (the empty text too).
inline bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8CharacterLength(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace ordalo::platform
