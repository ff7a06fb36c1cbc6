// SPDX-License-Identifier: MIT
// The tags of every format a run sorts besides MP3, each format's byte layout in a unit of its
// own. Each reader reads only what the three fields need, through the TagSource's windows:
// sizes are checked against the file before anything is read or skipped, whatever a field does
// not need (a cover, the audio) is passed over unread, and no text is held beyond kMaxTextBytes.
// A file whose layout is damaged gives TagStatus::Damaged with its reason in the source.
#pragma once

#include "AudioFormat.h"
#include "TagSource.h"
#include "TagText.h"

namespace ordalo {

// FLAC (Flac.cpp): the Vorbis comment block among the metadata blocks after "fLaC", and an
// ID3v2 tag before it, which some taggers write, for the fields the comment lacks.
TagStatus ReadFlacTags(TagSource& source, TagTexts& out);
// Ogg (Ogg.cpp): the comment header of the first logical bitstream, across pages: Vorbis,
// Opus (OpusTags), Speex and FLAC in Ogg. A stream of another codec holds no tag the run reads.
TagStatus ReadOggTags(TagSource& source, TagTexts& out);
// MP4 (Mp4.cpp): the items ©ART, ©alb and aART of moov/udta/meta/ilst, wherever moov lies;
// mdat is passed over unread.
TagStatus ReadMp4Tags(TagSource& source, TagTexts& out);
// ASF (Asf.cpp): the author of the Content Description object, and WM/AlbumTitle and
// WM/AlbumArtist of the Extended Content Description object and of the Metadata and Metadata
// Library objects in the Header Extension, in UTF-16LE.
TagStatus ReadAsfTags(TagSource& source, TagTexts& out);
// APEv2 (ApeTag.cpp) at the end of the file, before an ID3v1 trailer, or at its start, in
// Monkey's Audio ("MAC "), WavPack ("wvpk") and Musepack ("MPCK", "MP+") files.
TagStatus ReadApeTags(AudioFormat format, TagSource& source, TagTexts& out);
// AIFF and AIFC (Aiff.cpp): the ID3 chunk, read by the ID3v2 reader.
TagStatus ReadAiffTags(TagSource& source, TagTexts& out);
// WAV (Wav.cpp): the ID3 chunk, and the RIFF INFO list (IART, IPRD) for the fields it lacks.
TagStatus ReadWavTags(TagSource& source, TagTexts& out);
// DSF (Dsf.cpp): the ID3v2 tag at the offset the DSD chunk names.
TagStatus ReadDsfTags(TagSource& source, TagTexts& out);

// Any format but MP3, by the readers above.
TagStatus ReadFormatTags(AudioFormat format, TagSource& source, TagTexts& out);
// True for the formats whose files may end in an ID3v1 trailer, which the field's libraries
// read after their own tags: MP3, FLAC, Monkey's Audio, WavPack, Musepack.
bool MayEndInId3v1(AudioFormat format);

// An ID3v2 tag at `offset` of the file, `length` bytes long at most, as the ID3v2 reader reads
// it: for the tags other formats keep in a chunk of their own.
TagStatus ReadId3v2At(TagSource& source, long long offset, long long length, TagTexts& out);
// The length of the ID3v2 tag at `offset` with its header and footer, 0 when none starts there.
long long Id3v2LengthAt(TagSource& source, long long offset);

}  // namespace ordalo
