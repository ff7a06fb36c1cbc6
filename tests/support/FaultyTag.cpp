// SPDX-License-Identifier: MIT
#include "FaultyTag.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#endif

namespace testing_files {

// Hands opens and reads to the real reader, and fails those the test picked. OpenFile numbers each
// open in current_ and reads are judged by the latest one, so with faultAt 1 the second open and
// the reads after it are struck.
bool FaultyTag::Strikes(Fault which) const {
  return fault == which && (faultAt < 0 || faultAt == current_);
}

std::error_code FaultyTag::OpenFile(const std::string& path, ordalo::platform::ReadFile& out) {
  current_ = opens++;
  lastPath = path;
  if (onOpen) onOpen(current_, path);
  if (Strikes(Fault::Open)) return reason;
  const auto error = TagReader::OpenFile(path, out);
  // Set only on success: after a failed open this is still the handle of an earlier one.
  if (!error) lastHandle = out.handle.Native();
  return error;
}

long long FaultyTag::ReadAt(const ordalo::platform::ReadFile& file, unsigned char* buffer,
                            std::size_t count, long long offset, std::error_code& error) {
  ++reads;
  if (Strikes(Fault::FailedRead)) {
    error = reason;
    return -1;
  }
  if (Strikes(Fault::ShortRead) && count > 0) count -= 1;  // the kernel gives one byte less
  return TagReader::ReadAt(file, buffer, count, offset, error);
}

bool IsStillOpen(ordalo::platform::NativeHandle handle) {
#ifdef _WIN32
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != 0;
#else
  return ::fcntl(handle, F_GETFD) != -1;
#endif
}

}  // namespace testing_files
