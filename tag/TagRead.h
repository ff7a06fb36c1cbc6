// SPDX-License-Identifier: MIT
// How a file's tags are read, the same way by the tag component at a file's turn and by a
// reader ahead of it: the reads made from one open file, and the texts the tag modes take from
// what they gave.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <system_error>

#include "AudioFormat.h"
#include "FileSystem.h"
#include "Id3v1.h"
#include "Id3v2.h"

namespace ordalo {

// Opens the file a tag is read from; no_such_file_or_directory when there is no file to read.
using TagFileOpener =
    std::function<std::error_code(const std::string& path, platform::ReadFile& out)>;

// The reads of one open file of `fileSize` bytes in its format. An MP3: the 128-byte ID3v1
// trailer of a file long enough to hold one (TooSmall for a file of at most 128 bytes), and,
// when asked, the ID3v2 tag at the file's start, in a file too small for a trailer as well. Any
// other format: its own tags (FormatTags.h), whatever `withId3v2` says, and the trailer where
// the format may end in one (MayEndInId3v1). The trailer is read first; ReadError as soon as a
// read fails or the trailer's comes back short, or when the file's layout is damaged: then
// `damage` holds why.
enum class TagReadResult { TooSmall, Read, ReadError };
struct TagBytes {
  std::array<unsigned char, kTagSize> trailer{};
  bool hasId3v2 = false;  // the file holds a tag of its format (for an MP3, an ID3v2 tag)
  Id3v2Text id3v2;        // the fields of that tag
  std::error_code damage;
};
TagReadResult ReadTagBytes(const ReadAtFn& readAt, long long fileSize, bool withId3v2,
                           TagBytes& out, AudioFormat format = AudioFormat::Mp3);

// The texts the tag modes name folders after, from both tags of one file: the ID3v1 artist and
// album as the trailer holds them, without the blanks at their end (empty without a trailer
// that starts with "TAG"), and the fields of the ID3v2 tag (or the format's own) as UTF-8.
struct TagFields {
  std::string id3v1Artist;
  std::string id3v1Album;
  Id3v2Text id3v2;
};

// The fields of a read that did not fail.
TagFields FieldsOf(TagReadResult result, TagBytes&& bytes);

}  // namespace ordalo
