// SPDX-License-Identifier: MIT
// The ID3v2 tag at the start of an MP3 file (versions 2.2, 2.3 and 2.4): only the artist, the
// album and the album artist, the texts the sort run can name folders after. Today's taggers
// write these only there, not in the ID3v1 trailer.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include "TagSource.h"
#include "TagText.h"

namespace ordalo {

// The fields the sort run uses: the artist TPE1 (TP1 in 2.2), the album TALB (TAL) and the
// album artist TPE2 (TP2), each the first non-empty one of several values separated by zeros;
// empty when the frame is missing, or compressed or encrypted.
using Id3v2Text = TagTexts;

enum class Id3v2Status {
  NoTag,      // no ID3v2 header at the first byte
  Found,      // a tag; `out` holds what it gave, up to the first damage
  ReadError,  // readAt failed; `out` holds what was read before
};

// Reads the tag of a file of `fileSize` bytes: a first read of a few KiB at offset 0 and further
// reads only for needed frames beyond it. Frames that are not needed are passed over without
// reading them, unless the whole tag is unsynchronised. Never reads past the tag's declared
// end or the file's end, and never throws on damaged input.
Id3v2Status ReadId3v2(const ReadAtFn& readAt, long long fileSize, Id3v2Text& out);

// The same over bytes already in memory: `fileStart` holds the file's first bytes (all of them
// or fewer); what lies beyond it counts as cut off.
Id3v2Status ParseId3v2(std::span<const unsigned char> fileStart, long long fileSize,
                       Id3v2Text& out);

}  // namespace ordalo
