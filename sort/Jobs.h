// SPDX-License-Identifier: MIT
// How many threads read tags: 1 reads each tag in the run's own thread at the file's turn;
// more start that many readers ahead of it (see TagPrefetch.h); automatic chooses by the number
// of files.
#pragma once

namespace ordalo {

inline constexpr int kAutomaticJobs = 0;
inline constexpr int kMaxJobs = 16;

}  // namespace ordalo
