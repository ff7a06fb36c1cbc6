// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ordalo {

// Which way of naming folders a pass uses: the text before the first "-" of the file name, the
// artist, the album, or the album artist (else the artist), so that compilations and guest
// appearances stay together. The window offers the first three.
enum class SortMode { FileName, Artist, Album, AlbumArtist };

// The passes of a run are tried in this order.
inline constexpr std::array<SortMode, 4> kAllSortModes = {SortMode::FileName, SortMode::Artist,
                                                          SortMode::Album, SortMode::AlbumArtist};

// The names the terminal and the benchmarks use for the modes.
inline constexpr std::string_view SortModeName(SortMode mode) {
  switch (mode) {
    case SortMode::FileName:
      return "filename";
    case SortMode::Artist:
      return "artist";
    case SortMode::Album:
      return "album";
    case SortMode::AlbumArtist:
      return "albumartist";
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
