// SPDX-License-Identifier: MIT
// What every format's reader reads through: the bytes of one open file, in windows of a few
// KiB, never beyond the file's end; and the reasons a file's layout can be damaged, as errors
// of their own, which the run tells as the reason of a read error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <system_error>

namespace ordalo {

// Reads `count` bytes at `offset`; returns the bytes read (fewer at the end of the file) or -1
// on an I/O error.
using ReadAtFn =
    std::function<long long(unsigned char* buffer, std::size_t count, long long offset)>;

// Why a file's layout cannot be read.
enum class TagDamage {
  BadStart = 1,  // the file does not begin as its format does
  PastTheEnd,    // a size leads beyond the end of the file, or the file was cut off
  BadLayout,     // sizes that do not fit together, or more parts than any real file holds
};
const std::error_category& TagDamageCategory();
std::error_code MakeErrorCode(TagDamage damage);
inline std::error_code make_error_code(TagDamage damage) {
  return MakeErrorCode(damage);
}

// How a format's reader ended.
enum class TagStatus {
  NoTag,     // the file is of its format and holds no tag the run reads
  Found,     // a tag; the fields hold what it gave
  Damaged,   // the layout is damaged: TagSource::Damage says how
  ReadError  // a read failed
};

inline std::uint32_t LittleEndian32(const unsigned char* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}
inline std::uint64_t LittleEndian64(const unsigned char* p) {
  return LittleEndian32(p) | (std::uint64_t{LittleEndian32(p + 4)} << 32);
}
inline std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}
inline std::uint64_t BigEndian64(const unsigned char* p) {
  return (std::uint64_t{BigEndian32(p)} << 32) | BigEndian32(p + 4);
}

// The file's bytes over a read function, with one window of it kept, so that the small fields
// that follow each other cost one read together. Every read stays inside the file's size.
class TagSource {
 public:
  static constexpr std::size_t kWindowSize = 4096;

  // `readAt` must outlive the source.
  TagSource(const ReadAtFn& readAt, long long fileSize) : readAt_(readAt), size_(fileSize) {}
  TagSource(const TagSource&) = delete;
  TagSource& operator=(const TagSource&) = delete;

  long long size() const { return size_; }
  const ReadAtFn& readAt() const { return readAt_; }

  // Copies exactly out.size() bytes at `offset`; false when they do not all lie in the file (the
  // file is damaged: PastTheEnd) or a read fails.
  bool Read(long long offset, std::span<unsigned char> out);
  // Up to `count` (at most kWindowSize) bytes at `offset`, fewer at the file's end; none after a
  // failed read.
  std::span<const unsigned char> View(long long offset, std::size_t count);

  // Notes damage; the first reason is kept. Returns false, for the reader to return.
  bool Damage(TagDamage why);
  // Notes a failed read of the caller's own (such as the ID3v2 reader's).
  void ReadFailed() { failed_ = true; }
  bool ok() const { return !failed_ && !damage_; }
  std::error_code damage() const { return damage_; }
  // The reader's end: a failed read first, then damage, then whether it found a tag.
  TagStatus End(bool found) const;

 private:
  const ReadAtFn& readAt_;
  long long size_;
  bool failed_ = false;
  std::error_code damage_;
  std::array<unsigned char, kWindowSize> window_;
  long long windowStart_ = 0;
  std::size_t windowLength_ = 0;
};

// A stretch of bytes read in order, such as a block of a file or a packet spread over pages:
// Read copies the next bytes, Skip passes over them. Both return false at the stretch's end
// (damage) or after a failed read.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  virtual bool Read(std::span<unsigned char> out) = 0;
  virtual bool Skip(std::uint64_t count) = 0;
};

// The bytes [start, end) of the file.
class FileRange : public ByteStream {
 public:
  FileRange(TagSource& source, long long start, long long end)
      : source_(source), position_(start), end_(end) {}
  bool Read(std::span<unsigned char> out) override;
  bool Skip(std::uint64_t count) override;
  std::uint64_t Left() const { return static_cast<std::uint64_t>(end_ - position_); }
  long long position() const { return position_; }

 private:
  TagSource& source_;
  long long position_;
  long long end_;
};

}  // namespace ordalo

template <>
struct std::is_error_code_enum<ordalo::TagDamage> : std::true_type {};
