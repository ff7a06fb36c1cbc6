// SPDX-License-Identifier: MIT
#include "Companions.h"

#include <algorithm>

#include "PlainText.h"

namespace ordalo {

namespace {

// Pairs side files with songs purely by comparing names, without touching the disk. Add files a
// listed name under the song name or stem it refers to, and TakeFor later removes and returns what
// waits there. A companion added after its song's turn is not handed to that song.
constexpr std::string_view kTwinPrefix = "._";

// ".lrc" or ".cue" in any letter case; 0 lyrics, 1 cue sheet, -1 neither.
int CompanionKind(std::string_view name) {
  if (name.size() < 5) return -1;
  const std::string extension = platform::AsciiInCase(name.substr(name.size() - 4), false);
  return extension == ".lrc" ? 0 : extension == ".cue" ? 1 : -1;
}

std::string_view Stem(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

}  // namespace

bool CompanionIndex::Add(std::string_view name) {
  // Tested before the extension, so "._SOS.lrc" is the twin of "SOS.lrc" and not lyrics.
  if (name.size() > kTwinPrefix.size() && name.starts_with(kTwinPrefix)) {
    twins_.emplace(name.substr(kTwinPrefix.size()), name);
    return true;
  }
  if (CompanionKind(name) < 0) return false;
  byStem_[std::string(Stem(name))].emplace_back(name);
  return true;
}

std::vector<std::string> CompanionIndex::TakeFor(std::string_view song) {
  std::vector<std::string> out;
  // Most folders hold no companion: the song's turn costs no look-up then.
  if (empty()) return out;
  if (const auto found = byStem_.find(std::string(Stem(song))); found != byStem_.end()) {
    out = std::move(found->second);
    byStem_.erase(found);
    // Stable, so "SOS.lrc" and "SOS.LRC" keep the order they were added in.
    std::stable_sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
      return CompanionKind(a) < CompanionKind(b);
    });
  }
  if (const auto twin = twins_.find(std::string(song)); twin != twins_.end()) {
    out.push_back(std::move(twin->second));
    twins_.erase(twin);
  }
  return out;
}

}  // namespace ordalo
