// SPDX-License-Identifier: MIT
#include "MP3Tag.h"

#include <array>
#include <utility>

#include "PathRules.h"

namespace ordalo {

namespace {

// Turns a file's last 128 bytes, plus an ID3v2 tag at its start, into the component's state.
// SetFilename starts ReadTag, which resets the old results, gets a file or a prepared answer from
// OpenFile, lets ReadTagBytes fetch the raw bytes through ReadAt, and has ParseTagBlock cut the
// trailer into fields. A failed open or read throws; a missing file, one too small or one without
// a trailer tag leaves valid_ false and goes to onError. RecordedReads keeps the results of reads
// so that they can be given again without the file.
template <std::size_t N>
void AppendBytes(ShortString<N>& field, std::span<const unsigned char, kTagSize> block,
                 std::size_t first, std::size_t count) {
  for (std::size_t i = first; i < first + count; ++i) field.push_back(static_cast<char>(block[i]));
}

}  // namespace

EFOpenError::EFOpenError(const std::string& path, std::error_code reason)
    : EStreamError("Datei " + path + " kann nicht geöffnet werden", reason) {}

EReadError::EReadError(std::error_code reason) : EStreamError("Stream-Read-Fehler", reason) {}

void ClearTag(TID3Rec& rec) {
  rec.Header.clear();
  rec.Title.clear();
  rec.Artist.clear();
  rec.Album.clear();
  rec.Year.clear();
  rec.Comment.clear();
  rec.GenreID = kGenreOther;
}

// Strips only blanks: zero bytes used as padding stay, and so do blanks in front of them.
void TrimTrailingSpaces(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

TID3Rec ParseTagBlock(std::span<const unsigned char, kTagSize> block) {
  TID3Rec rec;
  ClearTag(rec);
  // The fields lie end to end: 3 + 30 = 33 for the artist, 63 for the album, 93 for the four-byte
  // year, 97 for the comment and byte 127 for the genre.
  AppendBytes(rec.Header, block, 0, 3);
  AppendBytes(rec.Year, block, 93, 4);
  AppendBytes(rec.Title, block, 3, 30);
  AppendBytes(rec.Artist, block, 33, 30);
  AppendBytes(rec.Album, block, 63, 30);
  AppendBytes(rec.Comment, block, 97, 30);
  rec.GenreID = block[127];
  TrimTrailingSpaces(rec.Artist.raw());
  TrimTrailingSpaces(rec.Title.raw());
  TrimTrailingSpaces(rec.Album.raw());
  TrimTrailingSpaces(rec.Comment.raw());
  TrimTrailingSpaces(rec.Year.raw());
  return rec;
}

TMP3Tag::TMP3Tag(TComponent* owner) : TComponent(owner) {}

// The name is stored before the read, so when ReadTag throws, Filename() already gives the new
// name and onFileNameChange has not fired.
void TMP3Tag::SetFilename(const std::string& fileName) {
  fileName_ = fileName;
  ReadTag();
  if (onFileNameChange) onFileNameChange(this);
}

TagReadResult ReadTagBytes(const ReadAtFn& readAt, long long fileSize, bool withId3v2,
                           TagBytes& out) {
  if (fileSize <= static_cast<long long>(kTagSize)) return TagReadResult::TooSmall;
  const auto got =
      readAt(out.trailer.data(), kTagSize, fileSize - static_cast<long long>(kTagSize));
  if (got != static_cast<long long>(kTagSize)) return TagReadResult::ReadError;
  if (withId3v2) {
    const Id3v2Status status = ReadId3v2(readAt, fileSize, out.id3v2);
    if (status == Id3v2Status::ReadError) return TagReadResult::ReadError;
    out.hasId3v2 = status == Id3v2Status::Found;
  }
  return TagReadResult::Read;
}

void RecordedReads::Start(long long fileSize) {
  fileSize_ = fileSize;
  reads_.clear();
  bytes_.clear();
}

void RecordedReads::Keep(long long offset, std::size_t asked, const unsigned char* buffer,
                         std::size_t got) {
  // Must come before the insert: bytes_.size() is where this read's bytes will begin, so after a
  // first read of 128 bytes the second one gets 128.
  reads_.push_back({offset, asked, got, bytes_.size()});
  bytes_.insert(bytes_.end(), buffer, buffer + got);
}

long long RecordedReads::Replay(unsigned char* buffer, std::size_t count, long long offset) const {
  for (const Read& read : reads_) {
    // A recorded read serves a request at the same offset for no more than was asked then. If 4096
    // bytes were asked and 1000 came, a request for 2000 gets those 1000, as at the end of a file.
    if (read.offset != offset || count > read.asked) continue;
    const std::size_t given = std::min(count, read.got);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(read.at), given, buffer);
    return static_cast<long long>(given);
  }
  return -1;
}

void TMP3Tag::ReadTag() {
  valid_ = false;
  ClearTag();
  hasId3v2_ = false;
  id3v2_ = {};
  // An answer prepared for this read serves it alone, whichever way the read ends.
  struct AnswerGuard {
    TMP3Tag& tag;
    ~AnswerGuard() { tag.pending_ = tag.answering_ = nullptr; }
  } answerGuard{*this};
  // Opened first and looked at afterwards, through the open file: nothing can be swapped in
  // between, and a FIFO or device is never read. The file is closed on every way out.
  platform::ReadFile file;
  const auto opened = OpenFile(fileName_, file);
  std::error_code readError;
  const auto readAt = [&](unsigned char* buffer, std::size_t count, long long offset) {
    return ReadAt(file, buffer, count, offset, readError);
  };
  // Filled apart from the members, so a read that throws halfway leaves the component cleared, not
  // half filled.
  TagBytes bytes;
  if (opened == std::errc::no_such_file_or_directory) {
    error_ = kErrFileMissing;
  } else if (opened) {
    throw EFOpenError(fileName_, opened);
  } else if (const auto read = ReadTagBytes(readAt, file.size, readsId3v2_, bytes);
             read == TagReadResult::ReadError) {
    throw EReadError(readError);
  } else if (read == TagReadResult::TooSmall) {
    error_ = kErrFileTooSmall;
  } else {
    hasId3v2_ = bytes.hasId3v2;
    id3v2_ = std::move(bytes.id3v2);
    rec_ = ParseTagBlock(bytes.trailer);
    // Only the trailer decides valid_; the ID3v2 texts set above stay readable even when this
    // branch reports no tag.
    if (rec_.Header != std::string_view("TAG")) {
      error_ = kErrNoTag;
      ClearTag();
      rec_.Header = String03("TAG");
      rec_.Title = String30(ExtractFileName(fileName_));
    } else {
      valid_ = true;
    }
  }
  if (!valid_ && onError) onError(this, error_);
}

TagFileOpener TMP3Tag::SetFileOpener(TagFileOpener opener) {
  std::swap(opener, opener_);
  return opener;
}

std::error_code TMP3Tag::OpenFile(const std::string& path, platform::ReadFile& out) {
  if (pending_) {
    // Moves the answer from waiting to in use, so that ReadAt replays it; no file is opened and
    // only the size in `out` is set.
    answering_ = std::exchange(pending_, nullptr);
    out.size = answering_->FileSize();
    return {};
  }
  return opener_ ? opener_(path, out) : platform::OpenForReading(path, out);
}

long long TMP3Tag::ReadAt(const platform::ReadFile& file, unsigned char* buffer, std::size_t count,
                          long long offset, std::error_code& error) {
  if (answering_) return answering_->Replay(buffer, count, offset);
  return platform::ReadAt(file, buffer, count, offset, error);
}

// Fires on every setter call, even for an unchanged value; ReadTag writes rec_ directly and does
// not fire it.
void TMP3Tag::Changed() {
  if (onChange) onChange(this);
}

void TMP3Tag::SetTitle(std::string_view value) {
  rec_.Title = String30(value);
  Changed();
}
void TMP3Tag::SetArtist(std::string_view value) {
  rec_.Artist = String30(value);
  Changed();
}
void TMP3Tag::SetAlbum(std::string_view value) {
  rec_.Album = String30(value);
  Changed();
}
void TMP3Tag::SetYear(std::string_view value) {
  rec_.Year = String04(value);
  Changed();
}
void TMP3Tag::SetComment(std::string_view value) {
  rec_.Comment = String30(value);
  Changed();
}
void TMP3Tag::SetGenreID(std::uint8_t value) {
  rec_.GenreID = value;
  Changed();
}

}  // namespace ordalo
