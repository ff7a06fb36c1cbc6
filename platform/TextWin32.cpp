// SPDX-License-Identifier: MIT
// The Unicode rules for folder names from Windows itself: the composed form from
// NormalizeString, and a key that upper-cases each character on the invariant locale. That is
// how NTFS and the other Windows file systems compare names: through a table that maps every
// character to one upper-case character, with no expansion (ß stays ß, so "Straße" and
// "STRASSE" are two names there) and no normalization. Keys that agree with the file system
// make the run put a file into the very folder the file system would find under its name.
#include <windows.h>

#include <algorithm>
#include <array>
#include <utility>

#include "PlainText.h"
#include "Text.h"
#include "WideText.h"

namespace ordalo::platform {

namespace {

// The composed form, or the text as it is when Windows cannot compose it (an unpaired
// surrogate).
std::wstring Composed(const std::wstring& text) {
  int size =
      ::NormalizeString(NormalizationC, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
  for (int attempt = 0; size > 0 && attempt < 3; ++attempt) {
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    const int length = ::NormalizeString(NormalizationC, text.c_str(),
                                         static_cast<int>(text.size()), out.data(), size);
    if (length > 0) {
      out.resize(static_cast<std::size_t>(length));
      return out;
    }
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    size = -length;  // the size it estimates now
  }
  return text;
}

// The characters whose title case is not what Windows' upper-casing gives (on Windows or under
// wine): the digraphs, whose title case is a form of its own ("ǅ"), and the letters whose
// upper case Windows leaves out (dotless i, long s, final sigma, the Greek and Cyrillic variant
// forms). From Unicode's data, as utf8proc has it on Linux.
constexpr std::array<std::pair<char32_t, char32_t>, 35> kTitleCaseExceptions = {{
    {0x00B5, 0x039C}, {0x0131, 0x0049}, {0x017F, 0x0053}, {0x01C4, 0x01C5}, {0x01C6, 0x01C5},
    {0x01C7, 0x01C8}, {0x01C9, 0x01C8}, {0x01CA, 0x01CB}, {0x01CC, 0x01CB}, {0x01F1, 0x01F2},
    {0x01F3, 0x01F2}, {0x0345, 0x0399}, {0x03C2, 0x03A3}, {0x03D0, 0x0392}, {0x03D1, 0x0398},
    {0x03D5, 0x03A6}, {0x03D6, 0x03A0}, {0x03F0, 0x039A}, {0x03F1, 0x03A1}, {0x03F5, 0x0395},
    {0x1C80, 0x0412}, {0x1C81, 0x0414}, {0x1C82, 0x041E}, {0x1C83, 0x0421}, {0x1C84, 0x0422},
    {0x1C85, 0x0422}, {0x1C86, 0x042A}, {0x1C87, 0x0462}, {0x1C88, 0xA64A}, {0x1E9B, 0x1E60},
    {0x1FBE, 0x0399}, {0x01C5, 0x01C5}, {0x01C8, 0x01C8}, {0x01CB, 0x01CB}, {0x01F2, 0x01F2},
}};

// Georgian's letters have upper-case forms (Mtavruli) since Unicode 11, but a Georgian word
// starts with its ordinary letter: their title case is themselves.
bool IsGeorgianLetter(char32_t c) {
  return (c >= 0x10D0 && c <= 0x10FA) || (c >= 0x10FD && c <= 0x10FF);
}

}  // namespace

std::string ComposedForm(std::string_view text) {
  std::wstring wide;
  if (IsComposedAlready(text) || !ToWide(text, wide)) return std::string(text);
  return FromWide(Composed(wide));
}

std::string MatchingKey(std::string_view text) {
  std::wstring wide;
  if (IsAscii(text) || !ToWide(text, wide)) return AsciiInCase(text, true);
  wide = Composed(wide);
  std::wstring upper(wide.size(), L'\0');
  const int length = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(),
                                     static_cast<int>(wide.size()), upper.data(),
                                     static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (length <= 0) return AsciiInCase(text, true);
  upper.resize(static_cast<std::size_t>(length));
  return FromWide(upper);
}

char32_t TitleCase(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  if (IsGeorgianLetter(c)) return c;
  for (const auto& [from, to] : kTitleCaseExceptions)
    if (from == c) return to;
  std::string utf8;
  AppendUtf8(utf8, c);
  std::wstring wide;
  if (!ToWide(utf8, wide)) return c;
  wchar_t upper[4] = {};
  const int length = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(),
                                     static_cast<int>(wide.size()), upper, 4, nullptr, nullptr, 0);
  // One character for one: a mapping to more (none that Windows makes) keeps the character.
  const std::string mapped = FromWide(std::wstring_view(upper, length > 0 ? length : 0));
  const std::size_t size = Utf8CharacterLength(mapped);
  return size != 0 && size == mapped.size() ? DecodeUtf8(mapped, size) : c;
}

}  // namespace ordalo::platform
