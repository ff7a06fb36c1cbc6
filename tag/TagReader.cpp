// SPDX-License-Identifier: MIT
#include "TagReader.h"

#include <utility>

#include "PathRules.h"

namespace ordalo {

// Opens the named file, passes its bytes to ReadTagBytes and turns the outcome into a record, an
// error text or an exception. The name is stored before ReadTag runs, so after a throw the object
// holds the new name with a cleared record.
void TagReader::SetFilename(const std::string& fileName) {
  fileName_ = fileName;
  ReadTag();
}

void TagReader::ReadTag() {
  valid_ = false;
  ClearTag();
  hasId3v2_ = false;
  id3v2_ = {};
  // Opened first and looked at afterwards, through the open file: nothing can be swapped in
  // between, and a FIFO or device is never read. The file is closed on every way out.
  platform::ReadFile file;
  const auto opened = OpenFile(fileName_, file);
  std::error_code readError;
  const auto readAt = [&](unsigned char* buffer, std::size_t count, long long offset) {
    return ReadAt(file, buffer, count, offset, readError);
  };
  TagBytes bytes;
  // This test comes before the general one because a missing file only sets error_, while another
  // open error throws.
  if (opened == std::errc::no_such_file_or_directory) {
    error_ = kErrFileMissing;
  } else if (opened) {
    throw EFOpenError(fileName_, opened);
  } else if (const auto read =
                 ReadTagBytes(readAt, file.size, readsId3v2_, bytes,
                              FormatOfName(ExtractFileName(fileName_)).value_or(AudioFormat::Mp3));
             read == TagReadResult::ReadError) {
    // Damage in the layout is no failed system call and leaves readError empty; bytes.damage then
    // gives the reason.
    throw EReadError(readError ? readError : bytes.damage);
  } else {
    hasId3v2_ = bytes.hasId3v2;
    id3v2_ = std::move(bytes.id3v2);
    if (read == TagReadResult::TooSmall) {
      error_ = kErrFileTooSmall;
    } else if (rec_ = ParseTagBlock(bytes.trailer); !IsId3v1Tag(rec_)) {
      error_ = kErrNoTag;
      // The condition above has already put the unrecognised trailer into rec_, so it is cleared
      // again before the file name becomes the title.
      ClearTag();
      rec_.header = ShortString<3>("TAG");
      rec_.title = ShortString<30>(ExtractFileName(fileName_));
    } else {
      valid_ = true;
    }
  }
}

TagFileOpener TagReader::SetFileOpener(TagFileOpener opener) {
  // After the swap the parameter holds the previous opener, which the caller can set again later.
  std::swap(opener, opener_);
  return opener;
}

std::error_code TagReader::OpenFile(const std::string& path, platform::ReadFile& out) {
  return opener_ ? opener_(path, out) : platform::OpenForReading(path, out);
}

long long TagReader::ReadAt(const platform::ReadFile& file, unsigned char* buffer,
                            std::size_t count, long long offset, std::error_code& error) {
  return platform::ReadAt(file, buffer, count, offset, error);
}

}  // namespace ordalo
