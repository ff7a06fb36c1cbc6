// SPDX-License-Identifier: MIT
#include "TagRead.h"

#include <utility>

#include "FormatTags.h"

namespace ordalo {

// Gathers a file's raw tag data, which FieldsOf then turns into the texts for naming folders. The
// trailer comes first, where the format may end in one; the other texts come from ReadId3v2 for
// MP3 and from ReadFormatTags for the rest, whatever withId3v2 says.
TagReadResult ReadTagBytes(const ReadAtFn& readAt, long long fileSize, bool withId3v2,
                           TagBytes& out, AudioFormat format) {
  const bool trailer = fileSize > static_cast<long long>(kTagSize) && MayEndInId3v1(format);
  if (trailer &&
      readAt(out.trailer.data(), kTagSize, fileSize - static_cast<long long>(kTagSize)) !=
          static_cast<long long>(kTagSize))
    return TagReadResult::ReadError;
  if (format != AudioFormat::Mp3) {
    TagSource source(readAt, fileSize);
    const TagStatus status = ReadFormatTags(format, source, out.id3v2);
    if (status == TagStatus::ReadError) return TagReadResult::ReadError;
    if (status == TagStatus::Damaged) {
      // Damage is returned as ReadError too; its kind is kept here for the caller.
      out.damage = source.damage();
      return TagReadResult::ReadError;
    }
    out.hasId3v2 = status == TagStatus::Found;
  } else if (withId3v2) {
    const Id3v2Status status = ReadId3v2(readAt, fileSize, out.id3v2);
    if (status == Id3v2Status::ReadError) return TagReadResult::ReadError;
    out.hasId3v2 = status == Id3v2Status::Found;
  }
  // TooSmall means that no trailer was read: a large file of a format without one gives it too,
  // possibly with hasId3v2 set.
  return trailer ? TagReadResult::Read : TagReadResult::TooSmall;
}

TagFields FieldsOf(TagReadResult result, TagBytes&& bytes) {
  TagFields fields;
  fields.id3v2 = std::move(bytes.id3v2);
  // Only Read promises a filled trailer; the other texts are handed over whatever the result.
  if (result != TagReadResult::Read) return fields;
  const Id3v1Record rec = ParseTagBlock(bytes.trailer);
  if (IsId3v1Tag(rec)) {
    fields.id3v1Artist = rec.artist;
    fields.id3v1Album = rec.album;
  }
  return fields;
}

}  // namespace ordalo
