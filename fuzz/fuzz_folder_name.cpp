// SPDX-License-Identifier: MIT
// The whole naming path, from a file name or from tag text to the folder name that reaches
// the disk. The first byte chooses the source and the capitalise option.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FolderNameChecks.h"
#include "NamingRules.h"
#include "Text.h"

using namespace ordalo;

namespace {

bool EndsInMp3(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".mp3";
}

// Only what a directory listing can give: no "/", no zero byte, at most 255 bytes, and
// matching the run's pattern.
bool IsListedName(const std::string& name) {
  return name.size() <= 255 && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos && EndsInMp3(name);
}

void FromFileName(const std::string& fileName, bool capitalise) {
  const std::string path = std::string(kChosenDirectory) + fileName;
  // The run's own decision; the file-name mode never asks for the tags.
  const std::string name = FolderNameFor(SortMode::FileName, path, capitalise, []() -> TagFields {
    Require(false, "the file-name mode reads a tag");
    return {};
  });
  if (name.empty() || !IsListedName(fileName)) return;
  CheckFolderName(name, fileName);
  // The key is taken from the file name alone, less its control characters; the option changes
  // letter case only (a word's first letter in title case, which may fold otherwise, as "ı"
  // becomes "I").
  std::string beforeDash = RemoveControlCharacters(fileName.substr(0, fileName.find('-')));
  if (capitalise) beforeDash = CapitalizeWords(beforeDash);
  Require(platform::MatchingKey(beforeDash).starts_with(platform::MatchingKey(name)),
          "the folder name is not the start of the file name");
}

// Tag text as the run meets it, through the same decision: as an ID3v1 field and as the
// field of an ID3v2 tag or another format's tag, in every tag mode.
void FromTagText(const std::string& text, bool capitalise) {
  const std::string path = std::string(kChosenDirectory) + "Song.mp3";
  for (const SortMode mode : {SortMode::Artist, SortMode::Album, SortMode::AlbumArtist}) {
    for (const bool id3v1 : {true, false}) {
      // The readers of ID3v2 and the other formats give valid UTF-8 without zero bytes only.
      if (!id3v1 && (!IsValidUtf8(text) || text.find('\0') != std::string::npos)) continue;
      const std::string name = FolderNameFor(mode, path, capitalise, [&] {
        TagFields fields;
        if (id3v1)
          fields.id3v1Artist = fields.id3v1Album = text.substr(0, 30);  // a field's 30 bytes
        else
          fields.id3v2 = {text, text, text};
        return fields;
      });
      if (!name.empty()) CheckTagFolderName(name);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool capitalise = data[0] & 1;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 2) {
    FromTagText(text, capitalise);
  } else {
    FromFileName(text, capitalise);
    FromFileName(text + ".mp3", capitalise);  // as often a name the listing would give
  }
  return 0;
}
