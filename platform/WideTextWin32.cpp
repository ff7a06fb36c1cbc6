// SPDX-License-Identifier: MIT
#include "PlainText.h"
#include "WideText.h"

namespace ordalo::platform {

namespace {

bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

// When this returns false, `out` holds whatever was converted before the bad byte, so callers must
// not use it.
bool ToWide(std::string_view utf8, std::wstring& out) {
  out.clear();
  out.reserve(utf8.size());
  bool afterHighSurrogate = false;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    std::size_t length = 1;
    char32_t c = b;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      c = b & 0x07;
    } else if (b >= 0x80) {
      return false;
    }
    // Must stand before the loop, which reads the following bytes without checking the end.
    if (i + length > utf8.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    // Refuses overlong forms: E0 80 80 would decode to 0. Two-byte forms need no test, as a lead
    // from 0xC2 gives at least 0x80. Surrogates pass on purpose.
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF))) return false;
    // A pair of surrogates written one by one would be a second spelling of one character.
    if (afterHighSurrogate && IsLowSurrogate(c)) return false;
    afterHighSurrogate = IsHighSurrogate(c);
    if (c >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten,
      // 0x200, give 0xDE00.
      out.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(c));
    }
    i += length;
  }
  return true;
}

std::string FromWide(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const char32_t c = static_cast<char16_t>(wide[i]);
    if (IsHighSurrogate(c) && i + 1 < wide.size() &&
        IsLowSurrogate(static_cast<char16_t>(wide[i + 1]))) {
      // The ++i consumes the low half too, so the loop doesn't encode it a second time.
      AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(wide[++i]) - 0xDC00));
    } else {
      // A lone surrogate comes out as three bytes, which ToWide turns back into the same unit.
      AppendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace ordalo::platform
