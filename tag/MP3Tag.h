// SPDX-License-Identifier: MIT
// The tag component: assigning it a file name reads that file's ID3v1 tag (the last 128 bytes)
// and, in the same open, the artist, album and album artist of an ID3v2 tag at the file's start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "Component.h"
#include "FileSystem.h"
#include "Id3v1.h"
#include "Id3v2.h"
#include "TagErrors.h"
#include "TagEvents.h"
#include "TagRead.h"

namespace ordalo {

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
  // gave (empty when it has none). Cleared at every read, like the record; a file too small
  // for a trailer is still searched for one.
  bool HasId3v2() const { return hasId3v2_; }
  const Id3v2Text& Id3v2() const { return id3v2_; }
  // Off, only the ID3v1 trailer is read.
  bool ReadsId3v2() const { return readsId3v2_; }
  void SetReadsId3v2(bool value) { readsId3v2_ = value; }
  // The texts of the last read that the tag modes name folders after.
  TagFields Fields() const { return {rec_.Artist, rec_.Album, id3v2_}; }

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
};

}  // namespace ordalo
