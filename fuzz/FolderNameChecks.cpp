// SPDX-License-Identifier: MIT
#include "FolderNameChecks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

// Checks a folder name rule by rule and aborts the process at the first rule it breaks.
// CheckTagFolderName runs CheckFolderName first, then adds the stricter rules for tag text, for
// which IsValidUtf8 decodes the bytes by hand. Order matters: the look at the last character
// relies on the name having already passed as not empty.
void Require(bool holds, const char* why) {
  if (holds) return;
  std::fprintf(stderr, "broken rule: %s\n", why);
  std::abort();
}

void CheckFolderName(const std::string& name, std::string_view fileName) {
  Require(!name.empty(), "a folder name is empty");
  Require(name != "." && name != "..", "a folder name is \".\" or \"..\"");
  Require(name.find('/') == std::string::npos, "a folder name holds \"/\"");
  Require(name.find('\0') == std::string::npos, "a folder name holds a zero byte");
  // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
  // control characters.
  Require(std::none_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }),
          "a folder name holds a control character");
  // These characters are 0xC2 followed by 0x80 to 0x9F; 0xC2 0xA0 passes, since 0xA0 & 0xE0 is
  // 0xA0.
  for (std::size_t i = 0; i + 1 < name.size(); ++i)
    Require(!(static_cast<unsigned char>(name[i]) == 0xC2 &&
              (static_cast<unsigned char>(name[i + 1]) & 0xE0) == 0x80),
            "a folder name holds a C1 control character (U+0080 to U+009F)");
  Require(name.size() <= 255, "a folder name is longer than 255 bytes");
  Require(name.back() != ' ' && name.back() != '.', "a folder name ends in a blank or a dot");

  namespace fs = std::filesystem;
  // The directory ends in "/"; its parent_path() is the directory itself, without it.
  const fs::path chosen = fs::path(kChosenDirectory).lexically_normal().parent_path();
  // Normalising resolves any ".." step, so a name that climbs out shows up as a wrong parent
  // below.
  const fs::path target = (fs::path(kChosenDirectory) / name / fileName).lexically_normal();
  Require(target.parent_path().parent_path() == chosen,
          "the target path does not lie directly inside the chosen directory");
  Require(target.parent_path().filename() == name, "the target path names another folder");
  Require(target.filename() == fileName, "the target path names another file");
}

void CheckTagFolderName(const std::string& name) {
  CheckFolderName(name, "x.mp3");
  Require(IsValidUtf8(name), "a folder name from a tag is not UTF-8");
  Require(name.find_first_of("\\/:*?\"<>|") == std::string::npos,
          "a folder name from a tag keeps a character no folder may hold");
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t len = b < 0x80           ? 1
                      : (b >> 5) == 0x6  ? 2
                      : (b >> 4) == 0xE  ? 3
                      : (b >> 3) == 0x1E ? 4
                                         : 0;
    // Length 0 marks a byte that cannot start a character; the second test keeps the inner loop
    // inside the text.
    if (len == 0 || i + len > text.size()) return false;
    // Drops the length bits of the lead byte: for 0xC3 0xA4, 0xC3 & 0x1F is 3, and (3 << 6) | 0x24
    // gives 0xE4.
    std::uint32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Indexed by length: 0xC0 0x80 decodes to 0, below the 0x80 that two bytes must reach, so it
    // is refused.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}
