// SPDX-License-Identifier: MIT
// The tag reader at a file's turn: assigning it a file name reads that file's tags, the same way
// the readers ahead do (TagRead.h): for an MP3 its ID3v1 tag (the last 128 bytes) and, in the
// same open, the artist, album and album artist of an ID3v2 tag at its start; for any other
// format its own tags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "FileSystem.h"
#include "Id3v1.h"
#include "Id3v2.h"
#include "TagErrors.h"
#include "TagRead.h"

namespace ordalo {

class TagReader {
 public:
  TagReader() = default;
  virtual ~TagReader() = default;
  TagReader(const TagReader&) = delete;
  TagReader& operator=(const TagReader&) = delete;

  // Assigning a file name reads its tag at once, even when the name is the same as before.
  const std::string& Filename() const { return fileName_; }
  void SetFilename(const std::string& fileName);

  // The ID3v1 trailer's fields of the last read.
  const ShortString<30>& Title() const { return rec_.title; }
  const ShortString<30>& Artist() const { return rec_.artist; }
  const ShortString<30>& Album() const { return rec_.album; }
  std::uint8_t GenreID() const { return rec_.genre; }
  // True when the last read found an ID3v1 trailer; else Error() tells why (it keeps the reason
  // of the last read that found none).
  bool Valid() const { return valid_; }
  const std::string& Error() const { return error_; }
  const Id3v1Record& Record() const { return rec_; }

  // The ID3v2 tag read with the trailer: whether the file starts with one, and the fields it
  // gave (empty when it has none). Cleared at every read, like the record; a file too small
  // for a trailer is still searched for one.
  bool HasId3v2() const { return hasId3v2_; }
  const Id3v2Text& Id3v2() const { return id3v2_; }
  // Off, only the ID3v1 trailer is read.
  bool ReadsId3v2() const { return readsId3v2_; }
  void SetReadsId3v2(bool value) { readsId3v2_ = value; }
  // The texts of the last read that the tag modes name folders after.
  TagFields Fields() const { return {rec_.artist, rec_.album, id3v2_}; }

  // How files are opened: by their path when empty (the default). The sort run opens the files
  // of its directory relative to the directory it holds open, and returns the opener it found.
  TagFileOpener SetFileOpener(TagFileOpener opener);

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
  std::string fileName_;
  bool valid_ = false;
  Id3v1Record rec_;
  std::string error_;
  TagFileOpener opener_;
  bool readsId3v2_ = true;
  bool hasId3v2_ = false;
  Id3v2Text id3v2_;
};

}  // namespace ordalo
