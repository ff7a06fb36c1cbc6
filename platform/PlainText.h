// SPDX-License-Identifier: MIT
// Text that the Unicode rules of every system keep as it is (but for letter case), recognised
// without asking the system (most names are such text), and the one UTF-8 encoder.
#pragma once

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

}  // namespace ordalo::platform
