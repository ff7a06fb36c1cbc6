// SPDX-License-Identifier: MIT
#include "FaultyTag.h"

namespace testing_files {

bool FaultyTag::Strikes(Fault which) const {
  return fault == which && (faultAt < 0 || faultAt == current_);
}

int FaultyTag::OpenForReading(const std::string& path) {
  current_ = opens++;
  lastPath = path;
  if (onOpen) onOpen(current_, path);
  if (Strikes(Fault::Open)) return -1;
  lastFd = TMP3Tag::OpenForReading(path);
  return lastFd;
}

long long FaultyTag::ReadAt(int fd, unsigned char* buffer, std::size_t count, long long offset) {
  if (Strikes(Fault::FailedRead)) return -1;
  if (Strikes(Fault::ShortRead) && count > 0) count -= 1;  // the kernel gives one byte less
  return TMP3Tag::ReadAt(fd, buffer, count, offset);
}

}  // namespace testing_files
