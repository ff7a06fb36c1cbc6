// SPDX-License-Identifier: MIT
// Small files of every format besides MP3 built in code, byte for byte as the format's taggers
// lay them out, with the tags a test gives: Vorbis comments in FLAC and Ogg, MP4 items, ASF
// objects, APEv2 tags, ID3 chunks of AIFF and WAV, a WAV's INFO list, DSF's metadata chunk.
// The audio is a few bytes of silence-like filler: the readers never look at it.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace testing_files {

// Keys and values in the order they are written; values in UTF-8. A key given twice is a field
// with several values.
using TagItems = std::vector<std::pair<std::string, std::string>>;

// A Vorbis comment block: vendor, count, "KEY=value" fields.
std::string VorbisCommentBlock(const TagItems& fields, const std::string& vendor = "ordalo");

struct FlacLayout {
  std::string id3v2;             // a tag before "fLaC", as some taggers write
  std::size_t pictureBytes = 0;  // a PICTURE block of this many bytes, before the comment
  bool withComment = true;       // without, the file has no tag of its own
  std::size_t audioBytes = 256;
};
std::string FlacFile(const TagItems& fields, const FlacLayout& layout = {});

enum class OggCodec { Vorbis, Opus, Speex, Flac };
// The first packet tells the codec, the second holds the comment; pages hold at most
// `segmentsPerPage` segments of 255 bytes, so that a long comment runs over several pages, and a
// DESCRIPTION of `longField` bytes comes before the fields when asked. Pages carry their CRC, so
// that every reader takes them.
std::string OggFile(OggCodec codec, const TagItems& fields, unsigned segmentsPerPage = 255,
                    std::size_t longField = 0);

struct Mp4Layout {
  std::size_t mdatBytes = 512;  // the audio, unread
  bool moovLast = false;        // after mdat, as a recorder writes it
  bool quickTimeMeta = false;   // meta without its version and flags
  bool largeMdat = false;       // mdat with a 64-bit size
  bool withIlst = true;
  bool utf16 = false;  // every value in UTF-16BE (data type 2), as some old writers did
};
// Items of moov/udta/meta/ilst: the key is the item's four-letter type ("\xA9" "ART", "aART");
// values of one key written together are one item with several data boxes.
std::string Mp4File(const TagItems& items, const Mp4Layout& layout = {});

// The Content Description object's author and the Extended Content Description's attributes
// (name, string value), each object only when given; and attributes in a Metadata Library
// object inside the Header Extension, which comes first, as Windows Media Player writes it.
std::string AsfFile(const std::string* author, const TagItems& extended,
                    const TagItems& library = {});

// An APEv2 tag of text items; `header` adds the header before the items.
std::string ApeTag(const TagItems& items, bool header = true);
enum class ApeFamily { MonkeysAudio, WavPack, Musepack };
struct ApeLayout {
  bool atStart = false;     // the tag before the stream, with its header
  bool id3v1After = false;  // an ID3v1 trailer after the tag
  bool withTag = true;
};
std::string ApeFamilyFile(ApeFamily family, const TagItems& items, const ApeLayout& layout = {});

// The ID3v2 tag in its chunk, after the audio's chunks.
std::string AiffFile(const std::string& id3v2, bool aifc = false);
// An ID3 chunk when `id3v2` is not empty, and an INFO list when `info` is not (keys "IART",
// "IPRD").
std::string WavFile(const std::string& id3v2, const TagItems& info);
// The metadata chunk after the data, as the DSD chunk names it; none when `id3v2` is empty.
std::string DsfFile(const std::string& id3v2);

}  // namespace testing_files
