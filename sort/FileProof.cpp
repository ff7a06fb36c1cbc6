// SPDX-License-Identifier: MIT
#include "FileProof.h"

#include <array>
#include <string_view>

namespace ordalo {

// Weighs the cheapest evidence first: size and write time can rule a file out but never prove it,
// kept numbers then settle the matter, and file content is read only where no numbers count and a
// fingerprint was noted. The caller passes the reading in as a callback, whose shape suits a
// wrapper round TakeFingerprint, and `reason` is set for Unreadable alone.
Proof ProveSameFile(const FileProof& noted, const platform::FileIdentity& found,
                    const ProofContext& context,
                    const std::function<std::error_code(unsigned long long&)>& fingerprintOf,
                    std::error_code& reason) {
  const platform::FileIdentity& id = noted.identity;
  if (found.size != id.size || found.written != id.written) return Proof::Different;
  if (noted.stableNumbers && context.numbersKept) {
    const bool sameNumber =
        found.index == id.index && (!context.sameDevice || found.device == id.device);
    return sameNumber ? Proof::Same : Proof::Different;
  }
  if (!noted.hasFingerprint) return Proof::Unprovable;
  unsigned long long fingerprint = 0;
  if (const auto error = fingerprintOf(fingerprint)) {
    reason = error;
    return Proof::Unreadable;
  }
  return fingerprint == noted.fingerprint ? Proof::Same : Proof::Different;
}

std::error_code TakeFingerprint(const platform::Directory& dir, const std::string& name,
                                unsigned long long& out) {
  constexpr std::size_t kPart = 4096;
  platform::ReadFile file;
  if (const auto error = platform::OpenForReading(dir, name, false, file)) return error;
  std::array<unsigned char, kPart> buffer{};
  const auto part = [&](long long at, std::uint32_t& crc) {
    std::error_code error;
    const long long got = platform::ReadAt(file, buffer.data(), kPart, at, error);
    if (got < 0) return error;
    // Just the bytes read are summed, so a short file never mixes in the rest of the buffer.
    crc = Crc32(std::string_view(reinterpret_cast<const char*>(buffer.data()),
                                 static_cast<std::size_t>(got)));
    return std::error_code();
  };
  std::uint32_t head = 0, tail = 0;
  // A file of 5000 bytes has its tail at 904, overlapping the head; one of at most 4096 bytes is
  // read twice from 0, and both halves are then equal.
  const long long tailAt =
      file.size > static_cast<long long>(kPart) ? file.size - static_cast<long long>(kPart) : 0;
  if (const auto error = part(0, head)) return error;
  if (const auto error = part(tailAt, tail)) return error;
  out = static_cast<unsigned long long>(head) << 32 | tail;
  return {};
}

}  // namespace ordalo
