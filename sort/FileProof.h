// SPDX-License-Identifier: MIT
// Whether a file found now is provably the file a run moved: the rule the undo follows before
// it moves anything back (FileProof, JournalFormat.h, holds what the run noted).
#pragma once

#include <functional>
#include <string>
#include <system_error>

#include "FileSystem.h"
#include "JournalFormat.h"

namespace ordalo {

enum class Proof {
  Same,        // the file the run moved
  Different,   // another file, or the file changed since
  Unprovable,  // the same size and time, but nothing tells it from a copy
  Unreadable,  // its fingerprint could not be read now: the reason tells why
};

// Where the undo finds an entry, what it may compare: the numbers where the file system kept
// them (the run's and the one now), the device where the directory is still on the device the
// run saw.
struct ProofContext {
  bool numbersKept = true;
  bool sameDevice = true;
};

// The file `found` is the one noted only when its size and time of last write are those noted
// and, where numbers are kept, its number (and device) is too; where they are not, only when a
// fingerprint was noted and the file's is the same. `fingerprintOf` is asked for the file's
// fingerprint only then.
Proof ProveSameFile(const FileProof& noted, const platform::FileIdentity& found,
                    const ProofContext& context,
                    const std::function<std::error_code(unsigned long long&)>& fingerprintOf,
                    std::error_code& reason);

// A fingerprint of a file's bytes: the CRC-32 of its first and of its last 4 KiB, for file
// systems that keep no numbers. The file `name` in `dir` is opened for it, never through a link.
std::error_code TakeFingerprint(const platform::Directory& dir, const std::string& name,
                                unsigned long long& out);

}  // namespace ordalo
