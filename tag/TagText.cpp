// SPDX-License-Identifier: MIT
#include "TagText.h"

#include <algorithm>
#include <string_view>

#include "PlainText.h"

namespace ordalo {

namespace {

using platform::AppendUtf8;
using platform::Utf8CharacterLength;

std::string_view AsText(TextBytes bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Checks the value character by character and appends nothing until the end is reached, so a bad
// byte late in the text still turns the whole value into Latin-1, never a mixture. With `cut`, the
// bytes "Bj" and a lone C3 give "Bj"; without it they are read as Latin-1 and give "BjÃ".
void AppendUtf8Value(TextBytes value, bool cut, std::string& out) {
  for (std::size_t i = 0; i < value.size();) {
    bool incomplete = false;
    const std::size_t length = Utf8CharacterLength(AsText(value.subspan(i)), &incomplete);
    if (length > 0) {
      i += length;
      continue;
    }
    if (incomplete && cut) {
      value = value.first(i);
      break;
    }
    AppendLatin1(value, out);
    return;
  }
  out.append(AsText(value));
}

}  // namespace

void FillEmptyFields(TagTexts& into, TagTexts&& from) {
  // A field is moved only where `into` has none, so the other fields of `from` keep their text.
  for (int i = 0; i < 3; ++i)
    if (FieldOf(into, i).empty()) FieldOf(into, i) = std::move(FieldOf(from, i));
}

bool HasEveryField(const TagTexts& texts) {
  return !texts.artist.empty() && !texts.album.empty() && !texts.albumArtist.empty();
}

void AppendLatin1(TextBytes text, std::string& out) {
  // A Latin-1 byte is its own code point: E9 becomes U+00E9, written as C3 A9.
  for (const unsigned char b : text) AppendUtf8(out, b);
}

void DecodeSingleByteValues(TextBytes text, bool cut, bool utf8, std::string& out) {
  std::size_t start = 0;
  while (start < text.size()) {
    const auto zero = std::find(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), 0);
    const auto end = static_cast<std::size_t>(zero - text.begin());
    if (end > start) {
      const TextBytes value = text.subspan(start, end - start);
      // Only a value that runs to the end of the text can have lost bytes; one ended by a zero
      // byte is complete.
      const bool valueCut = cut && zero == text.end();
      if (utf8)
        AppendUtf8Value(value, valueCut, out);
      else
        AppendLatin1(value, out);
      return;
    }
    start = end + 1;
  }
}

void DecodeUtf16Value(TextBytes value, bool bigEndian, bool cut, std::string& out) {
  std::size_t units = value.size() / 2;
  // An odd byte at the end is half a unit, so the text counts as cut.
  cut = cut || value.size() % 2 != 0;
  auto unitAt = [&](std::size_t k) -> char32_t {
    const unsigned hi = bigEndian ? value[2 * k] : value[2 * k + 1];
    const unsigned lo = bigEndian ? value[2 * k + 1] : value[2 * k];
    return static_cast<char32_t>((hi << 8) | lo);
  };
  for (std::size_t k = 0; k < units; ++k) {
    if (unitAt(k) == 0) {
      units = k;
      // The zero unit shows that the value ended before any cut, so a high surrogate just before
      // it is really unpaired and becomes U+FFFD.
      cut = false;
      break;
    }
  }
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t unit = unitAt(i);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && i + 1 < units && unitAt(i + 1) >= 0xDC00 && unitAt(i + 1) <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the extra ++i passes over the second
      // half.
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
      ++i;
    } else if (high && i + 1 == units && cut) {
      return;
    } else {
      AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? char32_t{0xFFFD} : unit);
    }
  }
}

// Only `key` is folded, so a lower-case letter in `upperCaseName` would never match.
bool KeyEquals(std::string_view key, std::string_view upperCaseName) {
  if (key.size() != upperCaseName.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = key[i] >= 'a' && key[i] <= 'z' ? static_cast<char>(key[i] - 'a' + 'A') : key[i];
    if (c != upperCaseName[i]) return false;
  }
  return true;
}

}  // namespace ordalo
