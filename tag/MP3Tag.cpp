// SPDX-License-Identifier: MIT
#include "MP3Tag.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "PathRules.h"

namespace ordalo {

namespace {

// Closes the descriptor on every way out of a read, also when the read throws.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Only a regular file (or a link to one) counts: a directory is no file, and a FIFO, socket
// or device is not opened at all, since opening one can block or have effects of its own.
bool IsExistingFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

template <std::size_t N>
void AppendBytes(ShortString<N>& field, std::span<const unsigned char, kTagSize> block,
                 std::size_t first, std::size_t count) {
  for (std::size_t i = first; i < first + count; ++i) field.push_back(static_cast<char>(block[i]));
}

}  // namespace

EFOpenError::EFOpenError(const std::string& path)
    : EStreamError("Datei " + path + " kann nicht geöffnet werden") {}

EReadError::EReadError() : EStreamError("Stream-Read-Fehler") {}

void ClearTag(TID3Rec& rec) {
  rec.Header.clear();
  rec.Title.clear();
  rec.Artist.clear();
  rec.Album.clear();
  rec.Year.clear();
  rec.Comment.clear();
  rec.GenreID = kGenreOther;
}

void TrimTrailingSpaces(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

TID3Rec ParseTagBlock(std::span<const unsigned char, kTagSize> block) {
  TID3Rec rec;
  ClearTag(rec);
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

void TMP3Tag::SetFilename(const std::string& fileName) {
  fileName_ = fileName;
  ReadTag();
  if (onFileNameChange) onFileNameChange(this);
}

void TMP3Tag::ReadTag() {
  valid_ = false;
  ClearTag();
  hasId3v2_ = false;
  id3v2_ = {};
  if (!IsExistingFile(fileName_)) {
    error_ = kErrFileMissing;
  } else {
    const FileHandle file(OpenForReading(fileName_));
    if (file.get() < 0) throw EFOpenError(fileName_);
    struct stat st {};
    const long long size = ::fstat(file.get(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
    if (size <= static_cast<long long>(kTagSize)) {
      error_ = kErrFileTooSmall;
    } else {
      std::array<unsigned char, kTagSize> block{};
      const auto got =
          ReadAt(file.get(), block.data(), block.size(), size - static_cast<long long>(kTagSize));
      if (got != static_cast<long long>(kTagSize)) throw EReadError();
      if (readsId3v2_) {
        const auto readAt = [&](unsigned char* buffer, std::size_t count, long long offset) {
          return ReadAt(file.get(), buffer, count, offset);
        };
        Id3v2Text text;
        const Id3v2Status status = ReadId3v2(readAt, size, text);
        if (status == Id3v2Status::ReadError) throw EReadError();
        hasId3v2_ = status == Id3v2Status::Found;
        id3v2_ = std::move(text);
      }
      rec_ = ParseTagBlock(block);
      if (rec_.Header != std::string_view("TAG")) {
        error_ = kErrNoTag;
        ClearTag();
        rec_.Header = String03("TAG");
        rec_.Title = String30(ExtractFileName(fileName_));
      } else {
        valid_ = true;
      }
    }
  }
  if (!valid_ && onError) onError(this, error_);
}

int TMP3Tag::OpenForReading(const std::string& path) {
  // Non-blocking, so that a FIFO that slipped in cannot stall the caller; no effect on files.
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

long long TMP3Tag::ReadAt(int fd, unsigned char* buffer, std::size_t count, long long offset) {
  std::size_t done = 0;
  while (done < count) {
    const auto n = ::pread(fd, buffer + done, count - done,
                           static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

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
