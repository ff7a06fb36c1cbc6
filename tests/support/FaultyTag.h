// SPDX-License-Identifier: MIT
// A tag reader whose file access fails the way a disk does, for one chosen file or for every
// file, and which lets a test watch each open and count the reads.
#pragma once

#include <functional>
#include <string>

#include "TagReader.h"

namespace testing_files {

class FaultyTag : public ordalo::TagReader {
 public:
  enum class Fault {
    None,
    Open,        // the open fails as for a file without read rights
    ShortRead,   // a read comes back one byte short
    FailedRead,  // a read fails outright
  };
  Fault fault = Fault::None;
  // The system's reason a failed open or read gives.
  std::error_code reason = std::make_error_code(std::errc::permission_denied);
  // Which open the fault strikes, counted from 0 over this reader's opens; -1 for every one.
  int faultAt = -1;
  // Called at each open with its number, before the fault, for a look at the world just then.
  std::function<void(int index, const std::string& path)> onOpen;

  int opens = 0;  // how many opens were asked for
  int reads = 0;  // how many reads were asked for
  ordalo::platform::NativeHandle lastHandle = ordalo::platform::kNoHandle;  // last open that worked
  std::string lastPath;  // the path of the last open

 protected:
  std::error_code OpenFile(const std::string& path, ordalo::platform::ReadFile& out) override;
  long long ReadAt(const ordalo::platform::ReadFile& file, unsigned char* buffer, std::size_t count,
                   long long offset, std::error_code& error) override;

 private:
  bool Strikes(Fault which) const;
  int current_ = -1;
};

// True while the system still knows the handle: a file that was left open.
bool IsStillOpen(ordalo::platform::NativeHandle handle);

}  // namespace testing_files
