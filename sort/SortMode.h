// SPDX-License-Identifier: MIT
#pragma once

#include <array>

// Which of the three ways of naming folders a pass uses.
enum class SortMode { smFileName, smTagArtist, smTagAlbum };
using enum SortMode;

// The passes of a run are tried in this order.
inline constexpr std::array<SortMode, 3> kAllSortModes = {smFileName, smTagArtist, smTagAlbum};
