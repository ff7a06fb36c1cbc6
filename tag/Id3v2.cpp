// SPDX-License-Identifier: MIT
// The byte layout of an ID3v2 tag, as far as the three text frames need it. The tag is read
// from its start, frame by frame; frames that are not needed are passed over by their size.
#include "Id3v2.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "TagText.h"

namespace ordalo {
namespace {

using Bytes = std::span<const unsigned char>;

constexpr long long kHeaderSize = 10;
// The first read holds the header and, in most files, every small frame before the picture.
constexpr std::size_t kWindowSize = 4096;
constexpr auto kMaxFrameText = static_cast<long long>(kMaxTextBytes);

std::uint32_t BigEndian(const unsigned char* p, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | p[i];
  return value;
}

// Seven bits a byte, so that no size holds a byte that looks like an MPEG sync.
std::uint32_t Syncsafe(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 21) | (std::uint32_t{p[1]} << 14) | (std::uint32_t{p[2]} << 7) |
         p[3];
}

bool IsSyncsafe(const unsigned char* p) {
  return ((p[0] | p[1] | p[2] | p[3]) & 0x80) == 0;
}

bool IsFrameId(Bytes id) {
  return std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// The file's bytes below a limit, which is the file's end and, once the header is read, the
// tag's end. Over a read function it keeps one window of the file, so that the frames after
// a skipped picture cost one read together.
class FileBytes {
 public:
  FileBytes(const ReadAtFn& readAt, long long fileSize) : readAt_(&readAt), limit_(fileSize) {}
  FileBytes(Bytes memory, long long fileSize)
      : memory_(memory), limit_(std::min(fileSize, static_cast<long long>(memory.size()))) {}

  void LowerLimit(long long end) { limit_ = std::min(limit_, end); }
  long long limit() const { return limit_; }
  bool failed() const { return failed_; }

  // Up to `count` (at most kWindowSize) bytes at `offset`; fewer at the limit, none after a
  // failed read.
  Bytes View(long long offset, std::size_t count) {
    if (offset < 0 || offset >= limit_ || failed_) return {};
    const auto wanted = static_cast<std::size_t>(std::min<long long>(
        {static_cast<long long>(count), static_cast<long long>(kWindowSize), limit_ - offset}));
    if (!readAt_) return memory_.subspan(static_cast<std::size_t>(offset), wanted);
    if (offset < windowStart_ || offset + static_cast<long long>(wanted) >
                                     windowStart_ + static_cast<long long>(windowLength_)) {
      const auto ask = static_cast<std::size_t>(
          std::min<long long>(static_cast<long long>(kWindowSize), limit_ - offset));
      const long long got = (*readAt_)(window_.data(), ask, offset);
      if (got < 0) {
        failed_ = true;
        return {};
      }
      windowStart_ = offset;
      windowLength_ =
          static_cast<std::size_t>(std::min<long long>(got, static_cast<long long>(ask)));
    }
    const auto from = static_cast<std::size_t>(offset - windowStart_);
    return Bytes(window_).subspan(from, std::min(wanted, windowLength_ - from));
  }

 private:
  const ReadAtFn* readAt_ = nullptr;
  Bytes memory_;
  long long limit_;
  bool failed_ = false;
  std::array<unsigned char, kWindowSize> window_;
  long long windowStart_ = 0;
  std::size_t windowLength_ = 0;
};

// Unsynchronisation put a zero after every 0xFF byte; this takes them out again. The state
// carries over from one piece of the stream to the next.
class Resync {
 public:
  template <typename Emit>
  void Feed(Bytes in, Emit&& emit) {
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (afterFF_ && in[i] == 0) {
        if (i > runStart) emit(in.subspan(runStart, i - runStart));
        runStart = i + 1;
      }
      afterFF_ = in[i] == 0xFF;
    }
    if (in.size() > runStart) emit(in.subspan(runStart));
  }

 private:
  bool afterFF_ = false;
};

// The tag's bytes after its header, in the order the frames see them: as stored, or with the
// whole tag unsynchronised (2.2, 2.3) as they were before that. Stored bytes can be skipped
// without reading them; unsynchronised ones must be read to be counted.
class TagBody {
 public:
  TagBody(FileBytes& file, bool unsynchronised) : file_(file), unsynchronised_(unsynchronised) {}

  long long position() const { return position_; }
  bool unsynchronised() const { return unsynchronised_; }

  // Hands on up to `count` bytes in pieces to `sink`; returns how many there were. Without a
  // sink, stored bytes are passed over unread.
  template <typename Sink>
  long long Take(long long count, Sink&& sink) {
    constexpr bool discard = std::is_same_v<std::decay_t<Sink>, std::nullptr_t>;
    if (discard && !unsynchronised_) {
      const long long step = std::max(0LL, std::min(count, file_.limit() - position_));
      position_ += step;
      return step;
    }
    long long taken = 0;
    auto pass = [&](Bytes run) {
      taken += static_cast<long long>(run.size());
      if constexpr (!discard) sink(run);
    };
    while (taken < count) {
      // Each stored byte gives at most one, so a piece never overshoots `count`.
      const Bytes piece = file_.View(
          position_, static_cast<std::size_t>(std::min<long long>(count - taken, kWindowSize)));
      if (piece.empty()) break;
      position_ += static_cast<long long>(piece.size());
      if (unsynchronised_)
        resync_.Feed(piece, pass);
      else
        pass(piece);
    }
    return taken;
  }

  long long Skip(long long count) { return Take(count, nullptr); }

  // Copies exactly `out.size()` bytes, or returns false at the end.
  bool Copy(std::span<unsigned char> out) {
    std::size_t done = 0;
    Take(static_cast<long long>(out.size()), [&](Bytes piece) {
      std::copy(piece.begin(), piece.end(), out.begin() + static_cast<std::ptrdiff_t>(done));
      done += piece.size();
    });
    return done == out.size();
  }

 private:
  FileBytes& file_;
  bool unsynchronised_;
  long long position_ = kHeaderSize;
  Resync resync_;
};

// UTF-16: each value may start with a byte-order mark; a value without one takes the order of
// the first value's mark and, with none, little-endian as most writers without a mark use it.
// Encoding 2 is big-endian unless a mark says otherwise.
void DecodeUtf16(Bytes text, bool cut, bool bigEndianDefault, std::string& out) {
  const std::size_t units = text.size() / 2;
  cut = cut || text.size() % 2 != 0;
  auto isZero = [&](std::size_t k) { return (text[2 * k] | text[2 * k + 1]) == 0; };
  auto isMark = [&](std::size_t k) {
    return (text[2 * k] == 0xFF && text[2 * k + 1] == 0xFE) ||
           (text[2 * k] == 0xFE && text[2 * k + 1] == 0xFF);
  };
  bool orderOfFirstMark = bigEndianDefault;
  for (std::size_t start = 0; start < units;) {
    std::size_t end = start;
    while (end < units && !isZero(end)) ++end;
    bool bigEndian = orderOfFirstMark;
    std::size_t first = start;
    if (first < end && isMark(first)) {
      bigEndian = text[2 * first] == 0xFE;
      if (start == 0) orderOfFirstMark = bigEndian;
      ++first;
    }
    if (first < end) {
      DecodeUtf16Value(text.subspan(2 * first, 2 * (end - first)), bigEndian, cut && end == units,
                       out);
      return;
    }
    start = end + 1;
  }
}

// A text frame's data: an encoding byte, then the text.
void DecodeTextFrame(Bytes data, bool cut, std::string& out) {
  if (data.empty()) return;
  const Bytes text = data.subspan(1);
  const unsigned char encoding = data[0];  // 0 Latin-1, 1 UTF-16, 2 UTF-16BE, 3 UTF-8
  if (encoding == 0 || encoding == 3)
    DecodeSingleByteValues(text, cut, encoding == 3, out);
  else if (encoding == 1 || encoding == 2)
    DecodeUtf16(text, cut, encoding == 2, out);
  // any other encoding gives no text
}

class Parser {
 public:
  Parser(FileBytes& file, long long fileSize, Id3v2Text& out)
      : file_(file), fileSize_(fileSize), out_(out) {}

  Id3v2Status Run() {
    out_ = Id3v2Text{};
    if (fileSize_ < kHeaderSize) return Id3v2Status::NoTag;
    const Bytes header = file_.View(0, kHeaderSize);
    if (file_.failed()) return Id3v2Status::ReadError;
    if (header.size() < kHeaderSize || header[0] != 'I' || header[1] != 'D' || header[2] != '3' ||
        header[3] < 2 || header[3] > 4 || header[4] == 0xFF || !IsSyncsafe(&header[6]))
      return Id3v2Status::NoTag;
    version_ = header[3];
    const unsigned char flags = header[5];
    file_.LowerLimit(kHeaderSize + Syncsafe(&header[6]));
    // 2.2 defined a compression flag but never a compression; such a tag cannot be read.
    if (version_ == 2 && (flags & 0x40)) return Id3v2Status::Found;
    // 2.4 unsynchronises each frame on its own, so its frames can still be skipped unread.
    const bool unsynchronised = (flags & 0x80) != 0;
    allFramesUnsynchronised_ = unsynchronised && version_ == 4;
    TagBody body(file_, unsynchronised && version_ < 4);
    if (version_ >= 3 && (flags & 0x40) && !SkipExtendedHeader(body)) return Finish();
    while (found_ != kAllFields && ReadFrame(body)) {
    }
    return Finish();
  }

 private:
  static constexpr unsigned kAllFields = 0b111;

  Id3v2Status Finish() const {
    return file_.failed() ? Id3v2Status::ReadError : Id3v2Status::Found;
  }

  // 2.3 gives the size without its own four bytes, 2.4 as a syncsafe number with them.
  bool SkipExtendedHeader(TagBody& body) {
    std::array<unsigned char, 4> size;
    if (!body.Copy(size)) return false;
    if (version_ == 3) return body.Skip(BigEndian(size.data(), 4)) == BigEndian(size.data(), 4);
    const long long rest = static_cast<long long>(Syncsafe(size.data())) - 4;
    return rest >= 2 && body.Skip(rest) == rest;
  }

  // Reads one frame's header and, when it is one of the three, its text; false at padding, at
  // the end, or at damage.
  bool ReadFrame(TagBody& body) {
    const int idLength = version_ == 2 ? 3 : 4;
    const int headerLength = version_ == 2 ? 6 : 10;
    std::array<unsigned char, 10> header;
    if (!body.Copy(std::span(header).first(static_cast<std::size_t>(headerLength)))) return false;
    const Bytes id = Bytes(header).first(static_cast<std::size_t>(idLength));
    if (header[0] == 0 || !IsFrameId(id)) return false;  // padding, or not a frame
    const long long dataStart = body.position();
    const long long size = version_ == 2   ? BigEndian(&header[3], 3)
                           : version_ == 3 ? BigEndian(&header[4], 4)
                                           : FrameSizeV24(&header[4], dataStart);
    const unsigned char format = version_ == 2 ? 0 : header[9];
    const int field = WantedField(id);
    long long used = 0;
    if (field >= 0 && !IsUnreadable(format)) {
      used = ReadText(body, size, format, Field(field));
      found_ |= 1u << field;
    }
    return body.Skip(size - used) == size - used;
  }

  // Many writers put plain 32-bit sizes into 2.4 frames. A syncsafe size that does not lead to
  // the next frame, to padding or to the tag's end is tried as a plain one.
  long long FrameSizeV24(const unsigned char* raw, long long dataStart) {
    const long long plain = BigEndian(raw, 4);
    if (!IsSyncsafe(raw)) return plain;
    const long long syncsafe = Syncsafe(raw);
    if (syncsafe == plain) return syncsafe;
    const Landing bySyncsafe = LandingAt(dataStart + syncsafe);
    if (bySyncsafe == Landing::Frame || bySyncsafe == Landing::TagEnd) return syncsafe;
    const Landing byPlain = LandingAt(dataStart + plain);
    if (byPlain == Landing::Frame || byPlain == Landing::TagEnd) return plain;
    if (bySyncsafe != Landing::Padding && byPlain == Landing::Padding) return plain;
    return syncsafe;
  }

  enum class Landing { Frame, TagEnd, Padding, Nothing };

  Landing LandingAt(long long offset) {
    if (offset == file_.limit()) return Landing::TagEnd;
    const Bytes next = file_.View(offset, 10);
    if (next.size() >= 4 && IsFrameId(next.first(4))) return Landing::Frame;
    // A zero inside text is common; padding is zeros up to the end or for a whole header.
    const bool allZero = std::all_of(next.begin(), next.end(), [](unsigned char b) { return !b; });
    const bool wholeHeader = next.size() == 10 || offset + 10 > file_.limit();
    return !next.empty() && allZero && wholeHeader ? Landing::Padding : Landing::Nothing;
  }

  // The index of the field a frame gives, or -1; only the first of equal frames counts.
  int WantedField(Bytes id) const {
    static constexpr std::array<std::array<std::string_view, 2>, 3> kNames = {
        {{"TPE1", "TP1"}, {"TALB", "TAL"}, {"TPE2", "TP2"}}};
    const std::string_view name(reinterpret_cast<const char*>(id.data()), id.size());
    for (int i = 0; i < 3; ++i) {
      if (name == kNames[i][version_ == 2 ? 1 : 0]) return (found_ & (1u << i)) ? -1 : i;
    }
    return -1;
  }

  std::string& Field(int index) {
    return index == 0 ? out_.artist : index == 1 ? out_.album : out_.albumArtist;
  }

  // Compressed or encrypted text would need a decoder or a key; the frame is passed over.
  bool IsUnreadable(unsigned char format) const {
    if (version_ == 3) return (format & 0xC0) != 0;
    return version_ == 4 && (format & 0x0C) != 0;
  }

  // Reads the text of a frame of `size` bytes into `field`; returns the bytes taken.
  long long ReadText(TagBody& body, long long size, unsigned char format, std::string& field) {
    // A grouping byte and the 2.4 data length come before the data, in that order.
    const bool grouped = (version_ == 3 && (format & 0x20)) || (version_ == 4 && (format & 0x40));
    const long long extra = (grouped ? 1 : 0) + (version_ == 4 && (format & 0x01) ? 4 : 0);
    const bool frameUnsynchronised =
        version_ == 4 && (allFramesUnsynchronised_ || (format & 0x02) != 0);
    if (size <= extra) return 0;
    const long long used = body.Skip(extra);
    const long long wanted = std::min(size - extra, kMaxFrameText);
    // The common case: stored as it is and inside one window, decoded where it lies.
    if (!body.unsynchronised() && !frameUnsynchronised &&
        wanted <= static_cast<long long>(kWindowSize)) {
      const Bytes data = file_.View(body.position(), static_cast<std::size_t>(wanted));
      if (static_cast<long long>(data.size()) == wanted) {
        DecodeTextFrame(data, wanted < size - extra, field);
        return used + body.Skip(wanted);
      }
    }
    scratch_.clear();
    Resync frameResync;
    const long long taken = body.Take(wanted, [&](Bytes piece) {
      if (frameUnsynchronised)
        frameResync.Feed(
            piece, [&](Bytes run) { scratch_.insert(scratch_.end(), run.begin(), run.end()); });
      else
        scratch_.insert(scratch_.end(), piece.begin(), piece.end());
    });
    DecodeTextFrame(scratch_, taken < size - extra, field);
    return used + taken;
  }

  FileBytes& file_;
  long long fileSize_;
  Id3v2Text& out_;
  int version_ = 0;
  bool allFramesUnsynchronised_ = false;
  unsigned found_ = 0;
  std::vector<unsigned char> scratch_;  // only for text that is not decoded where it lies
};

}  // namespace

Id3v2Status ReadId3v2(const ReadAtFn& readAt, long long fileSize, Id3v2Text& out) {
  FileBytes file(readAt, fileSize);
  return Parser(file, fileSize, out).Run();
}

Id3v2Status ParseId3v2(std::span<const unsigned char> fileStart, long long fileSize,
                       Id3v2Text& out) {
  FileBytes file(fileStart, fileSize);
  return Parser(file, fileSize, out).Run();
}

}  // namespace ordalo
