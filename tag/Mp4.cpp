// SPDX-License-Identifier: MIT
// The layout of an MP4 file: boxes ("atoms"), each a 32-bit big-endian size and a four-letter
// type, a 64-bit size after them when the size is 1, to the end of what holds it when it is 0.
// The tags lie in moov/udta/meta/ilst: one box per item, each holding "data" boxes of a type
// (1 UTF-8, 2 UTF-16BE) and a locale before the value. meta is a full box with four bytes of
// version and flags before its children, except in files that follow QuickTime's older form.
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "FormatTags.h"

namespace ordalo {

namespace {

// The boxes one file may make the reader look at: far more than any real file's moov holds
// above its sample tables, which are passed over whole.
constexpr int kMostBoxes = 1 << 16;

struct Box {
  std::array<char, 4> type{};
  long long start = 0;  // of its contents
  long long end = 0;
};

class Boxes {
 public:
  explicit Boxes(TagSource& source) : source_(source) {}

  // The box at `position` inside a container ending at `end`; false at damage.
  bool At(long long position, long long end, Box& box) {
    if (++boxes_ > kMostBoxes) return source_.Damage(TagDamage::BadLayout);
    std::array<unsigned char, 16> header;
    if (end - position < 8) return source_.Damage(TagDamage::BadLayout);
    if (!source_.Read(position, std::span(header).first(8))) return false;
    std::memcpy(box.type.data(), &header[4], 4);
    long long size = BigEndian32(header.data());
    long long headerSize = 8;
    if (size == 1) {
      if (end - position < 16) return source_.Damage(TagDamage::BadLayout);
      if (!source_.Read(position + 8, std::span(header).subspan(8, 8))) return false;
      const std::uint64_t large = BigEndian64(&header[8]);
      if (large > static_cast<std::uint64_t>(end - position))
        return source_.Damage(TagDamage::PastTheEnd);
      size = static_cast<long long>(large);
      headerSize = 16;
    } else if (size == 0) {
      size = end - position;
    }
    if (size < headerSize) return source_.Damage(TagDamage::BadLayout);
    if (size > end - position) return source_.Damage(TagDamage::PastTheEnd);
    box.start = position + headerSize;
    box.end = position + size;
    return true;
  }

  // The first box of a type among the children in [start, end); false when there is none or
  // at damage.
  bool Find(long long start, long long end, std::string_view type, Box& box) {
    for (long long position = start; position < end; position = box.end) {
      if (!At(position, end, box)) return false;
      if (std::memcmp(box.type.data(), type.data(), 4) == 0) return true;
    }
    return false;
  }

 private:
  TagSource& source_;
  int boxes_ = 0;
};

int WantedItem(const std::array<char, 4>& type) {
  const std::string_view name(type.data(), 4);
  if (name ==
      "\xA9"
      "ART")
    return 0;
  if (name ==
      "\xA9"
      "alb")
    return 1;
  if (name == "aART") return 2;
  return -1;
}

bool IsPrintable(const std::array<char, 4>& type) {
  for (const char c : type) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

// The first non-empty value of an item's data boxes.
bool ReadItem(TagSource& source, Boxes& boxes, const Box& item, std::string& field) {
  Box data;
  for (long long position = item.start; position < item.end && field.empty(); position = data.end) {
    if (!boxes.At(position, item.end, data)) return false;
    if (std::memcmp(data.type.data(), "data", 4) != 0 || data.end - data.start < 8) continue;
    std::array<unsigned char, 4> kind;
    if (!source.Read(data.start, kind)) return false;
    const long long length = data.end - data.start - 8;
    const auto take = static_cast<std::size_t>(std::min<long long>(length, kMaxTextBytes));
    std::vector<unsigned char> value(take);
    if (!source.Read(data.start + 8, value)) return false;
    const bool cut = static_cast<long long>(take) < length;
    if ((BigEndian32(kind.data()) & 0xFFFFFF) == 2)
      DecodeUtf16Value(value, true, cut, field);
    else
      DecodeSingleByteValues(value, cut, true, field);
  }
  return true;
}

}  // namespace

TagStatus ReadMp4Tags(TagSource& source, TagTexts& out) {
  Boxes boxes(source);
  Box box;
  if (!boxes.At(0, source.size(), box) || !IsPrintable(box.type)) {
    if (source.ok()) source.Damage(TagDamage::BadStart);
    return source.End(false);
  }
  Box moov;
  if (!boxes.Find(0, source.size(), "moov", moov)) {
    // A file without moov cannot be played either.
    if (source.ok()) source.Damage(TagDamage::BadLayout);
    return source.End(false);
  }
  Box udta, meta, ilst;
  if (!boxes.Find(moov.start, moov.end, "udta", udta) ||
      !boxes.Find(udta.start, udta.end, "meta", meta))
    return source.End(false);
  // The full box's version and flags, unless a child box starts right away.
  long long children = meta.start;
  std::array<unsigned char, 8> peek;
  if (meta.end - meta.start >= 8 && !source.Read(meta.start, peek)) return source.End(false);
  if (meta.end - meta.start < 8 || std::memcmp(&peek[4], "hdlr", 4) != 0) children += 4;
  if (children > meta.end || !boxes.Find(children, meta.end, "ilst", ilst))
    return source.End(false);
  Box item;
  for (long long position = ilst.start; position < ilst.end && !HasEveryField(out);
       position = item.end) {
    if (!boxes.At(position, ilst.end, item)) break;
    const int field = WantedItem(item.type);
    if (field >= 0 && FieldOf(out, field).empty() &&
        !ReadItem(source, boxes, item, FieldOf(out, field)))
      break;
  }
  return source.End(true);
}

}  // namespace ordalo
