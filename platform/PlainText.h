// SPDX-License-Identifier: MIT
// Text that the Unicode rules of every system keep as it is (but for letter case), recognised
// without asking the system: most names are such text.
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

}  // namespace ordalo::platform
