// SPDX-License-Identifier: MIT
// The layout of an Ogg file: pages, each "OggS", a 27-byte header with the stream's serial
// number and a table of segment lengths; a packet runs over segments of 255 bytes and ends with
// a shorter one, across pages where it is long. The first page starts the first logical
// bitstream; its first packet tells the codec, its second holds the comment header.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "FormatTags.h"
#include "VorbisComment.h"

namespace ordalo {

namespace {

constexpr long long kPageHeaderSize = 27;
// A page holds 64 KiB at most; a comment with a large cover runs over a few hundred of them.
// More pages than this before the comment's end is no real file.
constexpr int kMostPages = 1 << 16;

// The packets of the first logical bitstream, read in order; pages of other streams are
// passed over.
class OggPackets : public ByteStream {
 public:
  explicit OggPackets(TagSource& source) : source_(source) {}

  // Moves to the start of the next packet; false at the end of the file or at damage.
  bool NextPacket() {
    if (!started_) {
      started_ = true;
      if (!LoadPage()) return false;
      packetEnded_ = false;
      return true;
    }
    while (!packetEnded_) {
      data_ += segmentLeft_;
      segmentLeft_ = 0;
      if (lacing_[segment_] < 255)
        packetEnded_ = true;
      else if (!NextSegment())
        return false;
    }
    if (!NextSegment()) return false;
    packetEnded_ = false;
    return true;
  }

  bool Read(std::span<unsigned char> out) override {
    std::size_t done = 0;
    while (done < out.size()) {
      if (segmentLeft_ == 0 && !StepSegment()) return false;
      const std::size_t take = std::min<std::size_t>(segmentLeft_, out.size() - done);
      if (!source_.Read(data_, out.subspan(done, take))) return false;
      data_ += static_cast<long long>(take);
      segmentLeft_ -= static_cast<unsigned>(take);
      done += take;
    }
    return true;
  }

  bool Skip(std::uint64_t count) override {
    while (count > 0) {
      if (segmentLeft_ == 0 && !StepSegment()) return false;
      const auto take = static_cast<unsigned>(std::min<std::uint64_t>(segmentLeft_, count));
      data_ += take;
      segmentLeft_ -= take;
      count -= take;
    }
    return true;
  }

 private:
  // The current segment is used up: the packet goes on in the next one, unless this one was
  // shorter than 255 bytes. False at the packet's end (damage for a reader that wants more).
  bool StepSegment() {
    if (packetEnded_ || lacing_[segment_] < 255) {
      packetEnded_ = true;
      return source_.Damage(TagDamage::BadLayout);
    }
    return NextSegment();
  }

  bool NextSegment() {
    if (++segment_ >= segments_ && !LoadPage()) return false;
    segmentLeft_ = lacing_[segment_];
    return true;
  }

  // Reads the next page of the first stream's header and segment table.
  bool LoadPage() {
    for (;;) {
      if (++pages_ > kMostPages) return source_.Damage(TagDamage::BadLayout);
      std::array<unsigned char, kPageHeaderSize> header;
      if (!source_.Read(nextPage_, header)) return false;
      if (std::memcmp(header.data(), "OggS", 4) != 0 || header[4] != 0)
        return source_.Damage(pages_ == 1 ? TagDamage::BadStart : TagDamage::BadLayout);
      const unsigned count = header[26];
      if (!source_.Read(nextPage_ + kPageHeaderSize, std::span(lacing_).first(count))) return false;
      long long body = 0;
      for (unsigned i = 0; i < count; ++i) body += lacing_[i];
      const long long data = nextPage_ + kPageHeaderSize + count;
      if (body > source_.size() - data) return source_.Damage(TagDamage::PastTheEnd);
      nextPage_ = data + body;
      const std::uint32_t serial = LittleEndian32(&header[14]);
      if (pages_ == 1) serial_ = serial;
      if (serial != serial_ || count == 0) continue;
      data_ = data;
      segments_ = count;
      segment_ = 0;
      segmentLeft_ = lacing_[0];
      return true;
    }
  }

  TagSource& source_;
  bool started_ = false;
  long long nextPage_ = 0;
  int pages_ = 0;
  std::uint32_t serial_ = 0;
  std::array<unsigned char, 255> lacing_{};
  unsigned segments_ = 0;
  unsigned segment_ = 0;
  unsigned segmentLeft_ = 0;  // of the current segment
  long long data_ = 0;        // the file offset of the packet's next byte
  bool packetEnded_ = true;
};

bool StartsWith(std::span<const unsigned char> bytes, std::string_view prefix) {
  if (prefix.empty()) return true;
  return bytes.size() >= prefix.size() &&
         std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

TagStatus ReadOggTags(TagSource& source, TagTexts& out) {
  OggPackets packets(source);
  std::array<unsigned char, 8> first;
  if (!packets.NextPacket() || !packets.Read(first)) return source.End(false);
  // What comes before the comment in its packet, by codec.
  std::string_view commentStart;
  std::size_t blockHeader = 0;
  if (StartsWith(first, "\x01vorbis"))
    commentStart = "\x03vorbis";
  else if (StartsWith(first, "OpusHead"))
    commentStart = "OpusTags";
  else if (StartsWith(first,
                      "\x7F"
                      "FLAC"))
    blockHeader = 4;  // the comment is a FLAC metadata block with its header
  else if (!StartsWith(first, "Speex   "))
    return source.End(false);  // a codec without a comment the run reads
  if (!packets.NextPacket()) return source.End(false);
  std::array<unsigned char, 8> start;
  const std::size_t prefix = blockHeader > 0 ? blockHeader : commentStart.size();
  if (!packets.Read(std::span(start).first(prefix))) return source.End(false);
  const bool comment = blockHeader > 0 ? (start[0] & 0x7F) == 4
                                       : StartsWith(std::span(start).first(prefix), commentStart);
  if (!comment) {
    source.Damage(TagDamage::BadLayout);
    return source.End(false);
  }
  ReadVorbisComment(packets, out);
  return source.End(true);
}

}  // namespace ordalo
