// SPDX-License-Identifier: MIT
#include "NamingRules.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "PathRules.h"
#include "PlainText.h"
#include "Text.h"

namespace ordalo {

namespace {

using platform::AppendUtf8;
using platform::ControlCharacterLength;
using platform::DecodeUtf8;
using platform::IsUtf8;
using platform::Utf8CharacterLength;

constexpr std::string_view kForbiddenInFolder = "\\/:*?\"<>|";

// Code points of the bytes 0x80 to 0x9F in code page 1252; the five bytes it leaves undefined
// map to the control characters of the same value, as Windows converts them.
constexpr std::array<std::uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The number of bytes of the UTF-8 sequence that a lead byte starts; 0 for any other byte.
std::size_t SequenceLength(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
}

// Valid UTF-8 holding at least one multi-byte sequence.
bool IsMultiByteUtf8(std::string_view text) {
  return IsUtf8(text) &&
         std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
}

// The text without a multi-byte sequence at its end that lacks bytes, as when a writer cut
// UTF-8 at a field's limit in the middle of a character.
std::string_view WithoutCutCharacter(std::string_view text) {
  std::size_t lead = text.size();
  while (lead > 0 && text.size() - lead < 3 && IsContinuationByte(text[lead - 1])) --lead;
  if (lead == 0) return text;
  --lead;
  const std::size_t length = SequenceLength(text[lead]);
  return length > text.size() - lead ? text.substr(0, lead) : text;
}

}  // namespace

std::string CapitalizeWords(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const bool wordStart = i == 0 || text[i - 1] == ' ' || text[i - 1] == '\\';
    const std::size_t length = wordStart ? Utf8CharacterLength(text.substr(i)) : 0;
    if (length == 0) {  // inside a word, or a byte that is no UTF-8: kept
      out += text[i++];
      continue;
    }
    AppendUtf8(out, platform::TitleCase(DecodeUtf8(text.substr(i), length)));
    i += length;
  }
  return out;
}

std::string RemoveControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t control = ControlCharacterLength(text.substr(i))) {
      i += control;
      continue;
    }
    // In bytes that are no UTF-8, the bytes around a character left out may meet as a C1
    // character: it goes too.
    const char pair[] = {out.empty() ? '\0' : out.back(), text[i]};
    if (ControlCharacterLength({pair, 2}) == 2) {
      out.pop_back();
      ++i;
      continue;
    }
    out += text[i++];
  }
  return out;
}

std::string CleanTagName(std::string_view tagText) {
  std::string out = RemoveControlCharacters(tagText);
  std::erase_if(out, [](char c) { return kForbiddenInFolder.find(c) != std::string_view::npos; });
  return out;
}

bool IsBlank(std::string_view name) {
  return name.find_first_not_of(' ') == std::string_view::npos;
}

std::string FileNameKey(std::string_view path, bool capitalise) {
  const std::string_view name = ExtractFileName(path);
  const auto dash = name.find('-');
  if (dash == std::string_view::npos) return {};
  std::string key = RemoveControlCharacters(name.substr(0, dash));
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return capitalise ? CapitalizeWords(key) : key;
}

std::string TagTextToUtf8(std::string_view tagText) {
  const std::string_view whole = WithoutCutCharacter(tagText);
  if (IsMultiByteUtf8(whole)) return std::string(whole);
  std::string out;
  out.reserve(tagText.size() * 2);
  for (char c : tagText) {
    const auto b = static_cast<unsigned char>(c);
    AppendUtf8(out, (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : b);
  }
  return out;
}

std::string DiskFolderName(std::string_view text, std::string* deviceName) {
  // Made in the composed form, as most systems write names, so that a name from a file name
  // written decomposed and the same name from a tag give one folder.
  const std::string composed = platform::ComposedForm(text);
  std::string_view name = composed;
  if (name.size() > kMaxFolderNameBytes) {
    std::size_t end = kMaxFolderNameBytes;
    while (end > 0 && IsContinuationByte(name[end])) --end;
    name = name.substr(0, end);
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.remove_suffix(1);
  if (name.empty() || name.find_first_of(kPathSeparators) != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return {};
  if (!platform::IsValidFolderName(name)) {
    if (deviceName && deviceName->empty() && IsWindowsDeviceName(name)) *deviceName = name;
    return {};
  }
  return std::string(name);
}

std::string TagFolderName(std::string_view tagText, bool capitalise, TagText source,
                          std::string* deviceName) {
  std::string name(tagText);
  if (source == TagText::Id3v1) {
    // Bytes below 0x20 and DEL are control characters in the code page and in UTF-8 alike: they
    // go before the text is read as the one or the other, so that the zeros that pad a field do
    // not hide a character cut off at its end.
    std::erase_if(name, [](char c) { return ControlCharacterLength({&c, 1}) != 0; });
    name = TagTextToUtf8(name);
  }
  name = CleanTagName(name);
  if (capitalise) name = CapitalizeWords(name);
  if (IsBlank(name)) return {};
  return DiskFolderName(name, deviceName);
}

std::string TagModeFolderName(SortMode mode, const TagFields& tags, bool capitalise,
                              std::string* deviceName) {
  if (mode == SortMode::AlbumArtist) {
    std::string name =
        TagFolderName(tags.id3v2.albumArtist, capitalise, TagText::Id3v2, deviceName);
    return name.empty() ? TagModeFolderName(SortMode::Artist, tags, capitalise, deviceName) : name;
  }
  const bool byAlbum = mode == SortMode::Album;
  std::string name = TagFolderName(byAlbum ? tags.id3v2.album : tags.id3v2.artist, capitalise,
                                   TagText::Id3v2, deviceName);
  if (name.empty())
    name = TagFolderName(byAlbum ? tags.id3v1Album : tags.id3v1Artist, capitalise, TagText::Id3v1,
                         deviceName);
  return name;
}

}  // namespace ordalo
