// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ordalo {

// Which of the three ways of naming folders a pass uses.
enum class SortMode { smFileName, smTagArtist, smTagAlbum };
using enum SortMode;

// The passes of a run are tried in this order.
inline constexpr std::array<SortMode, 3> kAllSortModes = {smFileName, smTagArtist, smTagAlbum};

// The names the terminal and the benchmarks use for the modes.
inline constexpr std::string_view SortModeName(SortMode mode) {
  switch (mode) {
    case smFileName:
      return "filename";
    case smTagArtist:
      return "artist";
    case smTagAlbum:
      return "album";
  }
  return {};
}

inline constexpr std::optional<SortMode> ParseSortModeName(std::string_view name) {
  for (const SortMode mode : kAllSortModes) {
    if (SortModeName(mode) == name) return mode;
  }
  return std::nullopt;
}

}  // namespace ordalo
