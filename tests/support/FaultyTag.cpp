// SPDX-License-Identifier: MIT
#include "FaultyTag.h"

namespace testing_files {

bool FaultyTag::Strikes(Fault which) const {
  return fault == which && (faultAt < 0 || faultAt == current_);
}

std::error_code FaultyTag::OpenFile(const std::string& path, ordalo::platform::ReadFile& out) {
  current_ = opens++;
  lastPath = path;
  if (onOpen) onOpen(current_, path);
  if (Strikes(Fault::Open)) return std::make_error_code(std::errc::permission_denied);
  const auto error = TMP3Tag::OpenFile(path, out);
  if (!error) lastFd = out.handle.Native();
  return error;
}

long long FaultyTag::ReadAt(const ordalo::platform::ReadFile& file, unsigned char* buffer,
                            std::size_t count, long long offset) {
  ++reads;
  if (Strikes(Fault::FailedRead)) return -1;
  if (Strikes(Fault::ShortRead) && count > 0) count -= 1;  // the kernel gives one byte less
  return TMP3Tag::ReadAt(file, buffer, count, offset);
}

}  // namespace testing_files
