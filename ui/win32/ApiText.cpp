// SPDX-License-Identifier: MIT
#include "ApiText.h"

#include <windows.h>

#include "WideText.h"

namespace ordalo {

std::wstring ApiText(std::string_view text) {
  std::wstring wide;
  if (platform::ToWide(text, wide)) return wide;
  // Flags of 0, without MB_ERR_INVALID_CHARS, keep a bad byte from failing the conversion; this
  // first call only counts UTF-16 units.
  const int units =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  // The count includes no terminator, as the source length is explicit: "a" and a stray 0xFF give
  // 2.
  wide.assign(static_cast<std::size_t>(units), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
  return wide;
}

std::string ModelText(std::wstring_view text) {
  return platform::FromWide(text);
}

}  // namespace ordalo
