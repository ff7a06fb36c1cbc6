// SPDX-License-Identifier: MIT
// A fuzz input read as a file: the read function the readers are given in a run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>

#include "FolderNameChecks.h"

// Reads from the input as from a file of `fileSize` bytes, of which the input holds the first
// ones; the read numbered `failing` fails. A read that leaves the file breaks a rule.
struct InputReader {
  std::span<const unsigned char> input;
  long long fileSize;
  int failing = -1;
  int reads = 0;

  long long operator()(unsigned char* buffer, std::size_t count, long long offset) {
    Require(offset >= 0 && static_cast<long long>(count) <= fileSize - offset,
            "a read leaves the file");
    if (reads++ == failing) return -1;
    const auto held = static_cast<long long>(input.size());
    const long long n = offset >= held ? 0 : std::min(static_cast<long long>(count), held - offset);
    if (n > 0) std::memcpy(buffer, input.data() + offset, static_cast<std::size_t>(n));
    return n;
  }
};
