// SPDX-License-Identifier: MIT
// What reading a file's tag can end with: the errors it raises, which the caller decides what
// they end, and the texts of the outcomes that are no error but leave the tag invalid.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace ordalo {

// Beside the message, which is the error display's, each error keeps the system's reason where
// it gave one (a read that came back short, as from a file that shrank, has none).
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

inline constexpr const char* kErrFileMissing = "File does not exist!";
inline constexpr const char* kErrFileTooSmall = "File too small to be a MP3 file!";
inline constexpr const char* kErrNoTag = "MP3 does not contain a mp3 tag or wrong file format!";

}  // namespace ordalo
