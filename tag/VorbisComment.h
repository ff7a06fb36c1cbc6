// SPDX-License-Identifier: MIT
// The Vorbis comment block, which FLAC and the codecs in Ogg (Vorbis, Opus, Speex, FLAC) keep
// their tags in: a vendor text, then "KEY=value" fields, each with its length before it. Keys
// are ASCII without regard to case: ARTIST, ALBUM, and ALBUMARTIST or "ALBUM ARTIST"; a key
// given several times gives its first non-empty value.
#pragma once

#include "TagSource.h"
#include "TagText.h"

namespace ordalo {

// Reads the block from its first byte; fields that are not wanted (a cover picture in base64)
// are passed over. False when it ends early or a read fails; `out` then holds what it gave.
bool ReadVorbisComment(ByteStream& in, TagTexts& out);

}  // namespace ordalo
