// SPDX-License-Identifier: MIT
// The files that belong to a song and move with it: its lyrics and its cue sheet, the file of the
// same name with ".lrc" or ".cue" in place of the song's extension (in any letter case), and
// the twin "._NAME" that macOS writes beside a file on a disk that cannot hold its metadata.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ordalo {

class CompanionIndex {
 public:
  // Takes note of a listed file that may belong to a song; true when it may.
  bool Add(std::string_view name);
  // The companions of the song `song` that were listed, in the order lyrics, cue sheet, twin;
  // each is handed out once, to the first song that asks.
  std::vector<std::string> TakeFor(std::string_view song);
  bool empty() const { return byStem_.empty() && twins_.empty(); }

 private:
  // By the name without its extension: "Abba - SOS" holds "Abba - SOS.lrc", "Abba - SOS.CUE".
  std::unordered_map<std::string, std::vector<std::string>> byStem_;
  // By the name of the file each is the twin of: "Abba - SOS.mp3" holds "._Abba - SOS.mp3".
  std::unordered_map<std::string, std::string> twins_;
};

}  // namespace ordalo
