// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ordalo {

// Which way of naming folders a pass uses. The enumerators are the window's three radio buttons.
enum class SortMode { smFileName, smTagArtist, smTagAlbum };
using enum SortMode;

// The album artist of the ID3v2 tag, else the artist as smTagArtist finds it: compilations and
// guest appearances stay together. Only ordalo-cli offers it, so it is a value beyond the
// enumerators and a switch over the window's buttons stays complete without it.
inline constexpr SortMode smTagAlbumArtist = static_cast<SortMode>(3);

// The passes of a run are tried in this order.
inline constexpr std::array<SortMode, 4> kAllSortModes = {smFileName, smTagArtist, smTagAlbum,
                                                          smTagAlbumArtist};

// The names the terminal and the benchmarks use for the modes.
inline constexpr std::string_view SortModeName(SortMode mode) {
  if (mode == smTagAlbumArtist) return "albumartist";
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
