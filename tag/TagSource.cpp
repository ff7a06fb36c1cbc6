// SPDX-License-Identifier: MIT
#include "TagSource.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Language.h"

namespace ordalo {

namespace {

// Serves bounded reads of one file from a single window and notes why reading stopped. FileRange
// checks its own stretch first, then TagSource::Read checks the file's size and copies the pieces
// that View returns. A failed read and the first damage stay noted in the source, so End can judge
// all the reads together; this category gives the damage its message.
class DamageCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "ordalo.tag"; }
  std::string message(int value) const override {
    switch (static_cast<TagDamage>(value)) {
      case TagDamage::BadStart:
        return Tr("die Datei beginnt nicht, wie ihr Format es verlangt");
      case TagDamage::PastTheEnd:
        return Tr("eine Größe in der Datei reicht über ihr Ende hinaus");
      case TagDamage::BadLayout:
        return Tr("der Aufbau der Datei ist beschädigt");
    }
    return Tr("der Aufbau der Datei ist beschädigt");
  }
};

}  // namespace

const std::error_category& TagDamageCategory() {
  // Error categories compare by address, so all codes must share this one instance.
  static const DamageCategory category;
  return category;
}

std::error_code MakeErrorCode(TagDamage damage) {
  return {static_cast<int>(damage), TagDamageCategory()};
}

// The returned span points into window_, so the next call that reloads the window overwrites its
// bytes.
std::span<const unsigned char> TagSource::View(long long offset, std::size_t count) {
  if (offset < 0 || offset >= size_ || failed_) return {};
  const auto wanted = static_cast<std::size_t>(std::min<long long>(
      {static_cast<long long>(count), static_cast<long long>(kWindowSize), size_ - offset}));
  // In a file of 10000 bytes, a view of 8 bytes at 0 loads bytes 0 to 4095. One of 8 bytes at 4092
  // would end at 4100, so the window is loaded again from 4092.
  if (offset < windowStart_ || offset + static_cast<long long>(wanted) >
                                   windowStart_ + static_cast<long long>(windowLength_)) {
    const auto ask = static_cast<std::size_t>(
        std::min<long long>(static_cast<long long>(kWindowSize), size_ - offset));
    const long long got = readAt_(window_.data(), ask, offset);
    if (got < 0) {
      failed_ = true;
      windowLength_ = 0;
      return {};
    }
    windowStart_ = offset;
    windowLength_ = static_cast<std::size_t>(std::min<long long>(got, static_cast<long long>(ask)));
  }
  const auto from = static_cast<std::size_t>(offset - windowStart_);
  return std::span<const unsigned char>(window_).subspan(from,
                                                         std::min(wanted, windowLength_ - from));
}

bool TagSource::Read(long long offset, std::span<unsigned char> out) {
  if (failed_) return false;
  // A file too short for the first bytes of its format does not begin as its format does.
  if (offset == 0 && static_cast<long long>(out.size()) > size_) return Damage(TagDamage::BadStart);
  // Subtracting the offset from size_, once it is known to lie within the file, avoids a sum that
  // could overflow.
  if (offset < 0 || offset > size_ || static_cast<long long>(out.size()) > size_ - offset)
    return Damage(TagDamage::PastTheEnd);
  std::size_t done = 0;
  // View gives at most one window at a time: 10000 bytes arrive as 4096, 4096 and 1808.
  while (done < out.size()) {
    const auto piece = View(offset + static_cast<long long>(done), out.size() - done);
    if (failed_) return false;
    // A file that gives fewer bytes than its size says was cut off while it was read.
    if (piece.empty()) return Damage(TagDamage::PastTheEnd);
    std::memcpy(out.data() + done, piece.data(), piece.size());
    done += piece.size();
  }
  return true;
}

bool TagSource::Damage(TagDamage why) {
  if (!damage_) damage_ = MakeErrorCode(why);
  return false;
}

TagStatus TagSource::End(bool found) const {
  if (failed_) return TagStatus::ReadError;
  if (damage_) return TagStatus::Damaged;
  return found ? TagStatus::Found : TagStatus::NoTag;
}

bool FileRange::Read(std::span<unsigned char> out) {
  if (static_cast<long long>(out.size()) > end_ - position_) {
    // With the position at the end, a later read of one byte or more fails too, instead of
    // resuming in the middle of a broken part.
    position_ = end_;
    return source_.Damage(TagDamage::PastTheEnd);
  }
  if (!source_.Read(position_, out)) return false;
  position_ += static_cast<long long>(out.size());
  return true;
}

bool FileRange::Skip(std::uint64_t count) {
  // Compared unsigned before the cast below, so a count too large for long long is refused and
  // cannot become a negative step.
  if (count > static_cast<std::uint64_t>(end_ - position_)) {
    position_ = end_;
    return source_.Damage(TagDamage::PastTheEnd);
  }
  position_ += static_cast<long long>(count);
  return true;
}

}  // namespace ordalo
