// SPDX-License-Identifier: MIT
#include "FormatTags.h"

#include "Id3v2.h"

namespace ordalo {

// Sends a file to the reader of its format and holds the ID3v2 helpers that such readers share.
// ReadFlacTags measures a leading tag with Id3v2LengthAt and passes that length to ReadId3v2At,
// while ReadDsfTags passes the rest of the file. Mp3 gives NoTag here with the source and `out`
// untouched.
TagStatus ReadFormatTags(AudioFormat format, TagSource& source, TagTexts& out) {
  switch (format) {
    case AudioFormat::Flac:
      return ReadFlacTags(source, out);
    case AudioFormat::Ogg:
    case AudioFormat::Opus:
      return ReadOggTags(source, out);
    case AudioFormat::Mp4:
      return ReadMp4Tags(source, out);
    case AudioFormat::Wma:
      return ReadAsfTags(source, out);
    case AudioFormat::Ape:
    case AudioFormat::WavPack:
    case AudioFormat::Musepack:
      return ReadApeTags(format, source, out);
    case AudioFormat::Aiff:
      return ReadAiffTags(source, out);
    case AudioFormat::Wav:
      return ReadWavTags(source, out);
    case AudioFormat::Dsf:
      return ReadDsfTags(source, out);
    case AudioFormat::Mp3:
      break;
  }
  return TagStatus::NoTag;
}

bool MayEndInId3v1(AudioFormat format) {
  return format == AudioFormat::Mp3 || format == AudioFormat::Flac || format == AudioFormat::Ape ||
         format == AudioFormat::WavPack || format == AudioFormat::Musepack;
}

TagStatus ReadId3v2At(TagSource& source, long long offset, long long length, TagTexts& out) {
  if (offset < 0 || offset > source.size()) {
    source.Damage(TagDamage::PastTheEnd);
    return source.End(false);
  }
  // A tag may claim more bytes than the file has left, so the parser's limit is cut to the file's
  // end.
  const long long available = std::min(length, source.size() - offset);
  const ReadAtFn& readAt = source.readAt();
  // The ID3v2 parser expects its tag at position 0, so each read is moved by `offset`. The
  // captures are references, good only during this call.
  const ReadAtFn shifted = [&](unsigned char* buffer, std::size_t count, long long at) {
    return readAt(buffer, count, at + offset);
  };
  const Id3v2Status status = ReadId3v2(shifted, available, out);
  if (status == Id3v2Status::ReadError) source.ReadFailed();
  return source.End(status == Id3v2Status::Found);
}

long long Id3v2LengthAt(TagSource& source, long long offset) {
  const auto header = source.View(offset, 10);
  if (header.size() < 10 || header[0] != 'I' || header[1] != 'D' || header[2] != '3' ||
      ((header[6] | header[7] | header[8] | header[9]) & 0x80) != 0)
    return 0;
  // Seven bits count in each size byte: 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the tag takes 267
  // bytes, or 277 with a footer.
  const long long body =
      (static_cast<long long>(header[6]) << 21) | (header[7] << 14) | (header[8] << 7) | header[9];
  return 10 + body + ((header[5] & 0x10) ? 10 : 0);
}

}  // namespace ordalo
