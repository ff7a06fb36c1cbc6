// SPDX-License-Identifier: MIT
// The Unicode rules for folder names from Windows itself: the composed form from
// NormalizeString, and a key that upper-cases each character on the invariant locale. That is
// how NTFS and the other Windows file systems compare names: through a table that maps every
// character to one upper-case character, with no expansion (ß stays ß, so "Straße" and
// "STRASSE" are two names there) and no normalization. Keys that agree with the file system
// make the run put a file into the very folder the file system would find under its name.
#include <windows.h>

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

}  // namespace ordalo::platform
