// SPDX-License-Identifier: MIT
#include "NamingRules.h"

#include <array>
#include <cstdint>

#include "PathRules.h"
#include "Text.h"

namespace ordalo {

namespace {

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr std::string_view kForbiddenInFolder = "\\/:*?\"<>|";

// Code points of the bytes 0x80 to 0x9F in code page 1252; the five bytes it leaves undefined
// map to the control characters of the same value, as Windows converts them.
constexpr std::array<std::uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Valid UTF-8 (no overlong forms, no surrogates) holding at least one multi-byte sequence.
bool IsMultiByteUtf8(std::string_view text) {
  bool sawMultiByte = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      cp = b & 0x07;
    } else {
      return false;
    }
    if (i + len > text.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    sawMultiByte = true;
    i += len;
  }
  return sawMultiByte;
}

}  // namespace

std::string CapitalizeWords(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\\') out[i] = UpperAscii(text[i]);
  }
  return out;
}

std::string CleanTagName(std::string_view tagText) {
  std::string out;
  out.reserve(tagText.size());
  for (char c : tagText) {
    if (c != '\0' && kForbiddenInFolder.find(c) == std::string_view::npos) out.push_back(c);
  }
  return out;
}

bool IsBlank(std::string_view name) {
  return name.find_first_not_of(' ') == std::string_view::npos;
}

std::string FileNameKey(std::string_view path, bool capitalise) {
  const std::string_view name = ExtractFileName(path);
  const auto dash = name.find('-');
  if (dash == std::string_view::npos) return {};
  std::string_view key = name.substr(0, dash);
  while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
  if (key.empty()) return {};
  return capitalise ? CapitalizeWords(key) : std::string(key);
}

std::string TagTextToUtf8(std::string_view tagText) {
  if (IsMultiByteUtf8(tagText)) return std::string(tagText);
  std::string out;
  out.reserve(tagText.size() * 2);
  for (char c : tagText) {
    const auto b = static_cast<unsigned char>(c);
    AppendUtf8(out, (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : b);
  }
  return out;
}

std::string DiskFolderName(std::string_view text) {
  // Made in the composed form, as most systems write names, so that a name from a file name
  // written decomposed and the same name from a tag give one folder.
  const std::string composed = platform::ComposedForm(text);
  std::string_view name = composed;
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.remove_suffix(1);
  if (name.empty() || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return {};
  return std::string(name);
}

std::string TagFolderName(std::string_view tagText, bool capitalise) {
  std::string name = CleanTagName(tagText);
  if (capitalise) name = CapitalizeWords(name);
  if (IsBlank(name)) return {};
  return DiskFolderName(TagTextToUtf8(name));
}

}  // namespace ordalo
