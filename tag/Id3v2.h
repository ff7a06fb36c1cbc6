// SPDX-License-Identifier: MIT
// The ID3v2 tag at the start of an MP3 file (versions 2.2, 2.3 and 2.4): only the artist, the
// album and the album artist, the texts the sort run can name folders after. Today's taggers
// write these only there, not in the ID3v1 trailer.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace ordalo {

// The fields the sort run uses, as valid UTF-8: the first non-empty one of several values
// separated by zeros; empty when the frame is missing, or compressed or encrypted.
struct Id3v2Text {
  std::string artist;       // TPE1, TP1 in 2.2
  std::string album;        // TALB, TAL
  std::string albumArtist;  // TPE2, TP2
};

// Reads `count` bytes at `offset`; returns the bytes read (fewer at the end of the file) or -1
// on an I/O error.
using ReadAtFn =
    std::function<long long(unsigned char* buffer, std::size_t count, long long offset)>;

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
