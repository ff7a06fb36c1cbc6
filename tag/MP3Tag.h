// SPDX-License-Identifier: MIT
// The ID3v1 tag of one MP3 file: the last 128 bytes, read when a file name is assigned; in the
// same open, the artist, album and album artist of an ID3v2 tag at the file's start.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Component.h"
#include "FileSystem.h"
#include "Id3v2.h"

namespace ordalo {

// A string of at most Capacity bytes, like a length-prefixed short string: whatever is stored
// beyond the capacity is cut off. Bytes of value 0 are ordinary characters here.
template <std::size_t Capacity>
class ShortString {
 public:
  ShortString() = default;
  ShortString(std::string_view text) : text_(text.substr(0, std::min(text.size(), Capacity))) {}

  static constexpr std::size_t capacity() { return Capacity; }
  const std::string& str() const { return text_; }
  operator const std::string&() const { return text_; }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  void clear() { text_.clear(); }
  void push_back(char c) {
    if (text_.size() < Capacity) text_.push_back(c);
  }
  std::string& raw() { return text_; }  // for in-place trimming; never grows the text
  friend bool operator==(const ShortString& a, const ShortString& b) = default;
  friend bool operator==(const ShortString& a, std::string_view b) { return a.text_ == b; }

 private:
  std::string text_;
};

using String30 = ShortString<30>;
using String04 = ShortString<4>;
using String03 = ShortString<3>;

struct TID3Rec {
  String03 Header;
  String30 Title;
  String30 Artist;
  String30 Album;
  String04 Year;
  String30 Comment;
  std::uint8_t GenreID = 0;
};

inline constexpr std::size_t kTagSize = 128;
inline constexpr std::uint8_t kGenreOther = 12;

// Resets every text of the record and sets the genre to "Other".
void ClearTag(TID3Rec& rec);
// Removes blanks (value 32) from the end only; a zero byte stops the trimming.
void TrimTrailingSpaces(std::string& text);
// Splits a 128-byte trailer into the record's fields, byte for byte.
TID3Rec ParseTagBlock(std::span<const unsigned char, kTagSize> block);

// The errors that reading a file can raise; the caller decides what they end. Beside the
// message, which is the error display's, each keeps the system's reason where it gave one (a
// read that came back short, as from a file that shrank, has none).
class EStreamError : public std::runtime_error {
 public:
  EStreamError(const std::string& message, std::error_code reason)
      : std::runtime_error(message), reason_(reason) {}
  const std::error_code& Reason() const { return reason_; }

 private:
  std::error_code reason_;
};
class EFOpenError : public EStreamError {
 public:
  EFOpenError(const std::string& path, std::error_code reason);
};
class EReadError : public EStreamError {
 public:
  explicit EReadError(std::error_code reason);
};

// The reads of one file's tag, made the same way by the component and by a reader ahead of it:
// nothing from a file of at most 128 bytes; else the trailer and, when asked, the ID3v2 tag at
// the file's start.
enum class TagReadResult { TooSmall, Read, ReadError };
struct TagBytes {
  std::array<unsigned char, kTagSize> trailer{};
  bool hasId3v2 = false;
  Id3v2Text id3v2;
};
TagReadResult ReadTagBytes(const ReadAtFn& readAt, long long fileSize, bool withId3v2,
                           TagBytes& out);

// The reads made from one file ahead of its turn, on another thread, with the bytes each gave,
// so that the component can be answered from them instead of from the disk.
class RecordedReads {
 public:
  long long FileSize() const { return fileSize_; }
  std::size_t KeptBytes() const { return bytes_.size(); }
  // Starts a new recording for a file of `fileSize` bytes; the memory is kept for the next one.
  void Start(long long fileSize);
  // Keeps what a read of `asked` bytes at `offset` gave: `got` bytes at `buffer`.
  void Keep(long long offset, std::size_t asked, const unsigned char* buffer, std::size_t got);
  // What a recorded read at `offset` gave, for a read of at most as many bytes; -1 for a read
  // that was not recorded. The reads of a file depend only on its bytes and on whether the
  // ID3v2 tag is read, so an answer from the same file never meets one.
  long long Replay(unsigned char* buffer, std::size_t count, long long offset) const;

 private:
  struct Read {
    long long offset;
    std::size_t asked;
    std::size_t got;
    std::size_t at;  // where its bytes start in bytes_
  };
  long long fileSize_ = 0;
  std::vector<Read> reads_;
  std::vector<unsigned char> bytes_;
};

inline constexpr const char* kErrFileMissing = "File does not exist!";
inline constexpr const char* kErrFileTooSmall = "File too small to be a MP3 file!";
inline constexpr const char* kErrNoTag = "MP3 does not contain a mp3 tag or wrong file format!";

// Opens the file a tag is read from; no_such_file_or_directory when there is no file to read.
using TagFileOpener =
    std::function<std::error_code(const std::string& path, platform::ReadFile& out)>;

using TNotifyEvent = std::function<void(TObject* sender)>;
using TErrorEvent = std::function<void(TObject* sender, const std::string& error)>;

class TMP3Tag : public TComponent {
 public:
  explicit TMP3Tag(TComponent* owner = nullptr);

  // Assigning a file name reads its tag at once, even when the name is the same as before.
  const std::string& Filename() const { return fileName_; }
  void SetFilename(const std::string& fileName);

  const String30& Title() const { return rec_.Title; }
  const String30& Artist() const { return rec_.Artist; }
  const String30& Album() const { return rec_.Album; }
  const String04& Year() const { return rec_.Year; }
  const String30& Comment() const { return rec_.Comment; }
  std::uint8_t GenreID() const { return rec_.GenreID; }
  const std::string& Genre() const { return genre_; }
  bool EditAutoSave() const { return editAutoSave_; }
  bool Valid() const { return valid_; }
  const std::string& Error() const { return error_; }
  const TID3Rec& Record() const { return rec_; }

  // The ID3v2 tag read with the trailer: whether the file starts with one, and the fields it
  // gave (empty when it has none). Cleared at every read, like the record; a file the trailer
  // read finds too small is not searched for one.
  bool HasId3v2() const { return hasId3v2_; }
  const Id3v2Text& Id3v2() const { return id3v2_; }
  // Off, only the ID3v1 trailer is read.
  bool ReadsId3v2() const { return readsId3v2_; }
  void SetReadsId3v2(bool value) { readsId3v2_ = value; }

  // These change only the record in memory; nothing is ever written to a file.
  void SetTitle(std::string_view value);
  void SetArtist(std::string_view value);
  void SetAlbum(std::string_view value);
  void SetYear(std::string_view value);
  void SetComment(std::string_view value);
  void SetGenreID(std::uint8_t value);
  void SetEditAutoSave(bool value) { editAutoSave_ = value; }

  // How files are opened: by their path when empty (the default). The sort run opens the files
  // of its directory relative to the directory it holds open, and returns the opener it found.
  TagFileOpener SetFileOpener(TagFileOpener opener);
  // The next read (the next assigned file name) is answered from `reads`, made ahead from the
  // same file on another thread, instead of from the disk. The file access seam below is
  // asked as for a read from the disk, and the events come as ever. `reads` must stay until
  // then.
  void AnswerNextReadFrom(const RecordedReads& reads) { pending_ = &reads; }

  TNotifyEvent onFileNameChange;
  TNotifyEvent onChange;
  TErrorEvent onError;

 protected:
  void ReadTag();
  void ClearTag() { ordalo::ClearTag(rec_); }

  // The file access, kept virtual so that tests can make an open or a read fail the way a
  // disk does. OpenFile gives no_such_file_or_directory for a file that is not there (or is no
  // regular file) and another error for one that cannot be opened; ReadAt returns the bytes
  // read, or -1 with the system's reason in `error`.
  virtual std::error_code OpenFile(const std::string& path, platform::ReadFile& out);
  virtual long long ReadAt(const platform::ReadFile& file, unsigned char* buffer, std::size_t count,
                           long long offset, std::error_code& error);

 private:
  void Changed();

  std::string fileName_;
  bool valid_ = false;
  TID3Rec rec_;
  std::string genre_;
  std::string error_;
  bool editAutoSave_ = true;
  TagFileOpener opener_;
  bool readsId3v2_ = true;
  bool hasId3v2_ = false;
  Id3v2Text id3v2_;
  const RecordedReads* pending_ = nullptr;    // for the next read, see AnswerNextReadFrom
  const RecordedReads* answering_ = nullptr;  // during that read, once its file is "opened"
};

}  // namespace ordalo
