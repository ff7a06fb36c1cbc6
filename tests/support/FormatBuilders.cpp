// SPDX-License-Identifier: MIT
#include "FormatBuilders.h"

#include <array>
#include <cstdint>
#include <map>

#include "Id3v2Builder.h"

namespace testing_files {

namespace {

// Builds small tagged audio files in memory by joining strings from the inside out. Le and Be
// write the integers, the container helpers put an identifier and a length around finished
// contents, and the public functions join the pieces with filler audio. Lengths are measured from
// bytes already built, so contents must be complete before they are wrapped.
std::string Le(std::uint64_t value, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

std::string Be(std::uint64_t value, int count) {
  std::string out;
  for (int i = count - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

// Steps by 37 from 11, so the bytes vary but are the same in every run: 0B, 30, 55. Since 37 is
// odd, all 256 values come up before the pattern repeats.
std::string Filler(std::size_t count) {
  std::string out(count, '\0');
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<char>((i * 37 + 11) & 0xFF);
  return out;
}

// The top bit of the first byte marks the last metadata block. Readers expect audio right after
// it, so exactly one block in a chain may set it. The three-byte length leaves out the four header
// bytes.
std::string FlacBlock(unsigned type, const std::string& data, bool last) {
  return std::string(1, static_cast<char>(type | (last ? 0x80 : 0))) + Be(data.size(), 3) + data;
}

std::string StreamInfo() {
  // 4096-sample blocks, 44.1 kHz, two channels, 16 bits, length unknown; no MD5.
  const std::uint64_t packed =
      (std::uint64_t{44100} << 44) | (std::uint64_t{1} << 41) | (std::uint64_t{15} << 36);
  // The packed number holds 20 bits of rate, 3 of channels less one, 5 of bits per sample less one
  // and 36 of sample count, hence the shifts 44, 41 and 36. The whole comes to the 34 bytes a
  // STREAMINFO block has.
  return Be(4096, 2) + Be(4096, 2) + Be(0, 3) + Be(0, 3) + Be(packed, 8) + std::string(16, '\0');
}

std::string Picture(std::size_t bytes) {
  const std::string mime = "image/jpeg";
  return Be(3, 4) + Be(mime.size(), 4) + mime + Be(0, 4) + Be(0, 4) + Be(0, 4) + Be(0, 4) +
         Be(0, 4) + Be(bytes, 4) + Filler(bytes);
}

// The CRC of Ogg pages: polynomial 0x04C11DB7, no reflection, starting at 0.
std::uint32_t OggCrc(const std::string& page) {
  std::uint32_t crc = 0;
  for (const char c : page) {
    crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 24;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

class OggWriter {
 public:
  // `segmentsPerPage` must be 1 to 255: zero would never advance the loop in Packet, and a page
  // stores the count in one byte.
  explicit OggWriter(unsigned segmentsPerPage) : most_(segmentsPerPage) {}

  // Each packet starts a page of its own.
  void Packet(const std::string& packet, std::uint64_t granule, bool last) {
    std::vector<unsigned char> lacing;
    // A lacing value below 255 ends the packet. So 600 bytes give 255, 255, 90, and 510 give 255,
    // 255, 0: without the closing zero a reader would take the next packet as more of this one. An
    // empty packet gives a single 0.
    for (std::size_t left = packet.size();; left -= 255) {
      if (left < 255) {
        lacing.push_back(static_cast<unsigned char>(left));
        break;
      }
      lacing.push_back(255);
    }
    std::size_t offset = 0, segment = 0;
    bool continued = false;
    while (segment < lacing.size()) {
      const std::size_t count = std::min<std::size_t>(most_, lacing.size() - segment);
      std::string body, table;
      for (std::size_t i = 0; i < count; ++i) {
        table.push_back(static_cast<char>(lacing[segment + i]));
        body += packet.substr(offset, lacing[segment + i]);
        offset += lacing[segment + i];
      }
      segment += count;
      const bool ends = segment == lacing.size();
      // Value 1 says the page goes on with a packet from the page before, 2 marks the stream's
      // first page, 4 its last. This has to be worked out before pages_ is advanced below.
      const char flags =
          static_cast<char>((continued ? 1 : 0) | (pages_ == 0 ? 2 : 0) | (ends && last ? 4 : 0));
      // A page on which no packet ends carries granule position -1, all bits set; only the page
      // with the packet's end gets the real one.
      std::string page = "OggS" + std::string(1, '\0') + std::string(1, flags) +
                         Le(ends ? granule : ~std::uint64_t{0}, 8) + Le(0x1234, 4) +
                         Le(pages_++, 4) + Le(0, 4) + std::string(1, static_cast<char>(count)) +
                         table + body;
      // The CRC covers the page with its own field still zero, so it is computed first and then
      // put in at offset 22, after 4 + 1 + 1 + 8 + 4 + 4 bytes.
      const std::string crc = Le(OggCrc(page), 4);
      page.replace(22, 4, crc);
      out_ += page;
      continued = true;
    }
  }
  const std::string& bytes() const { return out_; }

 private:
  unsigned most_;
  unsigned pages_ = 0;
  std::string out_;
};

std::string Box(const std::string& type, const std::string& contents) {
  return Be(contents.size() + 8, 4) + type + contents;
}

std::string DataBox(std::uint32_t type, const std::string& value) {
  return Box("data", Be(type, 4) + Be(0, 4) + value);
}

// A GUID is stored with its first three parts little-endian and its last eight bytes in written
// order, so 0x75B22630 becomes 30 26 B2 75.
std::string AsfGuid(std::uint32_t first, std::uint16_t second, std::uint16_t third,
                    std::uint64_t rest) {
  return Le(first, 4) + Le(second, 2) + Le(third, 2) + Be(rest, 8);
}

const std::string kAsfHeader = AsfGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6Cull);
const std::string kAsfContent = AsfGuid(0x75B22633, 0x668E, 0x11CF, 0xA6D900AA0062CE6Cull);
const std::string kAsfExtended = AsfGuid(0xD2D0A440, 0xE307, 0x11D2, 0x97F000A0C95EA850ull);
const std::string kAsfFileProperties = AsfGuid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE400C00C205365ull);
const std::string kAsfStreamProperties = AsfGuid(0xB7DC0791, 0xA9B7, 0x11CF, 0x8EE600C00C205365ull);
const std::string kAsfAudioStream = AsfGuid(0xF8699E40, 0x5B4D, 0x11CF, 0xA8FD00805F5C442Bull);
const std::string kAsfNoErrorCorrection =
    AsfGuid(0x20FB5700, 0x5B55, 0x11CF, 0xA8FD00805F5C442Bull);
const std::string kAsfHeaderExtension = AsfGuid(0x5FBF03B5, 0xA92E, 0x11CF, 0x8EE300C00C205365ull);
const std::string kAsfReserved1 = AsfGuid(0xABD3D211, 0xA9BA, 0x11CF, 0x8EE600C00C205365ull);
const std::string kAsfMetadataLibrary = AsfGuid(0x44231C94, 0x9498, 0x49D1, 0xA1411D134E457054ull);
const std::string kAsfData = AsfGuid(0x75B22636, 0x668E, 0x11CF, 0xA6D900AA0062CE6Cull);

// The terminator counts in the ASF lengths, since callers measure the result: an empty text takes
// 2 bytes, not 0.
std::string Utf16LeZ(const std::string& utf8) {
  std::string out;
  PutUtf16(out, utf8, false);
  return out + std::string(2, '\0');
}

std::string AsfObject(const std::string& guid, const std::string& body) {
  return guid + Le(body.size() + 24, 8) + body;
}

std::string Chunk(const std::string& id, const std::string& data, bool bigEndian) {
  std::string out = id + (bigEndian ? Be(data.size(), 4) : Le(data.size(), 4)) + data;
  // Chunks start at even offsets. The pad byte is not in this chunk's size, but it does count in
  // the enclosing one, which measures the joined chunks.
  if (data.size() % 2) out.push_back('\0');
  return out;
}

}  // namespace

// Ends without the framing bit, which Vorbis in Ogg needs and OggFile adds there; the other
// formats take the block as it is. Its lengths are little-endian even inside FLAC, whose own
// fields are big-endian.
std::string VorbisCommentBlock(const TagItems& fields, const std::string& vendor) {
  std::string out = Le(vendor.size(), 4) + vendor + Le(fields.size(), 4);
  for (const auto& [key, value] : fields) {
    const std::string field = key + "=" + value;
    out += Le(field.size(), 4) + field;
  }
  return out;
}

std::string FlacFile(const TagItems& fields, const FlacLayout& layout) {
  std::string out = layout.id3v2 + "fLaC" + FlacBlock(0, StreamInfo(), false);
  if (layout.pictureBytes > 0) out += FlacBlock(6, Picture(layout.pictureBytes), false);
  if (layout.withComment) out += FlacBlock(4, VorbisCommentBlock(fields), false);
  out += FlacBlock(1, std::string(16, '\0'), true);
  return out + "\xFF\xF8" + Filler(layout.audioBytes);
}

std::string OggFile(OggCodec codec, const TagItems& fields, unsigned segmentsPerPage,
                    std::size_t longField) {
  OggWriter ogg(segmentsPerPage);
  TagItems all = fields;
  if (longField > 0) all.insert(all.begin(), {"DESCRIPTION", std::string(longField, 'x')});
  const std::string comment = VorbisCommentBlock(all);
  switch (codec) {
    case OggCodec::Vorbis:
      ogg.Packet("\x01vorbis" + Le(0, 4) + "\x02" + Le(44100, 4) + Le(0, 4) + Le(128000, 4) +
                     Le(0, 4) + "\xB8\x01",
                 0, false);
      ogg.Packet("\x03vorbis" + comment + "\x01", 0, false);
      ogg.Packet("\x05vorbis" + Filler(64), 0, false);
      break;
    case OggCodec::Opus:
      ogg.Packet("OpusHead\x01\x02" + Le(312, 2) + Le(48000, 4) + Le(0, 2) + std::string(1, '\0'),
                 0, false);
      ogg.Packet("OpusTags" + comment, 0, false);
      break;
    case OggCodec::Speex: {
      std::string header = "Speex   " + std::string("1.2") + std::string(17, '\0');
      header += Le(1, 4) + Le(80, 4) + Le(16000, 4) + Le(1, 4) + Le(4, 4) + Le(1, 4) +
                Le(0xFFFFFFFF, 4) + Le(320, 4) + Le(0, 4) + Le(1, 4) + Le(0, 4) + Le(0, 4) +
                Le(0, 4);
      ogg.Packet(header, 0, false);
      ogg.Packet(comment, 0, false);
      break;
    }
    case OggCodec::Flac:
      // The literal is split because the F of FLAC would otherwise be read as part of the hex
      // escape before it. The two-byte 1 says that one more header packet follows.
      ogg.Packet(
          "\x7F"
          "FLAC\x01" +
              std::string(1, '\0') + Be(1, 2) + "fLaC" + FlacBlock(0, StreamInfo(), false),
          0, false);
      ogg.Packet(FlacBlock(4, comment, true), 0, false);
      break;
  }
  ogg.Packet(Filler(200), 4096, true);
  return ogg.bytes();
}

std::string Mp4File(const TagItems& items, const Mp4Layout& layout) {
  const std::string ftyp = Box("ftyp", "M4A " + Be(0, 4) + "M4A mp42isom");
  const std::string mvhd =
      Box("mvhd", std::string(4, '\0') + Be(0, 4) + Be(0, 4) + Be(1000, 4) + Be(0, 4) +
                      Be(0x00010000, 4) + Be(0x0100, 2) + std::string(10, '\0') +
                      std::string(36, '\0') + std::string(24, '\0') + Be(2, 4));
  // Values of one key together, in the order their keys first come.
  std::vector<std::string> order;
  // A map sorts its keys, so `order` keeps their first appearance. Items ART=a, alb=b, ART=c give
  // one ART item with two data boxes, then alb.
  std::map<std::string, std::string> data;
  for (const auto& [key, value] : items) {
    if (!data.count(key)) order.push_back(key);
    std::string text = value;
    if (layout.utf16) {
      text.clear();
      PutUtf16(text, value, true);
    }
    data[key] += DataBox(layout.utf16 ? 2 : 1, text);
  }
  std::string ilst;
  for (const std::string& key : order) ilst += Box(key, data[key]);
  const std::string hdlr =
      Box("hdlr", std::string(4, '\0') + Be(0, 4) + "mdir" + "appl" + std::string(9, '\0'));
  // An ISO meta box starts with four bytes of version and flags, while a QuickTime one goes
  // straight to its children.
  const std::string meta = Box("meta", (layout.quickTimeMeta ? "" : std::string(4, '\0')) + hdlr +
                                           (layout.withIlst ? Box("ilst", ilst) : "") +
                                           Box("free", std::string(32, '\0')));
  const std::string moov = Box("moov", mvhd + Box("udta", meta));
  const std::string audio = Filler(layout.mdatBytes);
  // A size of 1 announces a 64-bit size after the type; the header is then 16 bytes instead of 8.
  const std::string mdat =
      layout.largeMdat ? Be(1, 4) + "mdat" + Be(audio.size() + 16, 8) + audio : Box("mdat", audio);
  return layout.moovLast ? ftyp + mdat + moov : ftyp + moov + mdat;
}

std::string AsfFile(const std::string* author, const TagItems& extended, const TagItems& library) {
  // The two objects every ASF file has, which readers ask for: the file's and one audio
  // stream's properties (WMA 2, two channels, 44.1 kHz).
  std::string objects = AsfObject(kAsfFileProperties, std::string(16 + 6 * 8, '\0') + Le(0, 4) +
                                                          Le(0, 4) + Le(0, 4) + Le(128000, 4));
  const std::string waveFormat =
      Le(0x161, 2) + Le(2, 2) + Le(44100, 4) + Le(16000, 4) + Le(2048, 2) + Le(16, 2) + Le(0, 2);
  objects += AsfObject(kAsfStreamProperties, kAsfAudioStream + kAsfNoErrorCorrection + Le(0, 8) +
                                                 Le(waveFormat.size(), 4) + Le(0, 4) + Le(1, 2) +
                                                 Le(0, 4) + waveFormat);
  // Counts the header's direct children, starting with the two above, and must grow with each one
  // appended. The metadata library is counted through the extension around it.
  unsigned count = 2;
  if (!library.empty()) {
    std::string records = Le(library.size(), 2);
    for (const auto& [name, value] : library) {
      const std::string n = Utf16LeZ(name), v = Utf16LeZ(value);
      // The data type, 0 for text, comes before the name and the value length has four bytes; in
      // the extended attributes below, the type follows the name and the length has two.
      records += Le(0, 2) + Le(0, 2) + Le(n.size(), 2) + Le(0, 2) + Le(v.size(), 4) + n + v;
    }
    const std::string inside = AsfObject(kAsfMetadataLibrary, records);
    objects +=
        AsfObject(kAsfHeaderExtension, kAsfReserved1 + Le(6, 2) + Le(inside.size(), 4) + inside);
    ++count;
  }
  if (author) {
    const std::string title = Utf16LeZ(""), who = Utf16LeZ(*author);
    objects += AsfObject(kAsfContent, Le(title.size(), 2) + Le(who.size(), 2) + Le(0, 2) +
                                          Le(0, 2) + Le(0, 2) + title + who);
    ++count;
  }
  if (!extended.empty()) {
    std::string body = Le(extended.size(), 2);
    for (const auto& [name, value] : extended) {
      const std::string n = Utf16LeZ(name), v = Utf16LeZ(value);
      body += Le(n.size(), 2) + n + Le(0, 2) + Le(v.size(), 2) + v;
    }
    objects += AsfObject(kAsfExtended, body);
    ++count;
  }
  const std::string header =
      kAsfHeader + Le(objects.size() + 30, 8) + Le(count, 4) + "\x01\x02" + objects;
  return header + AsfObject(kAsfData, std::string(16, '\0') + Le(0, 8) + "\x01\x01" + Filler(64));
}

std::string ApeTag(const TagItems& items, bool header) {
  std::string body;
  for (const auto& [key, value] : items)
    body += Le(value.size(), 4) + Le(0, 4) + key + '\0' + value;
  const std::uint32_t hasHeader = header ? 1u << 31 : 0;
  const auto frame = [&](std::uint32_t flags) {
    // The size leaves out the header but takes in the 32-byte footer. One item Artist=A is 4 + 4 +
    // 6 + 1 + 1 = 16 bytes, so 48 is stored, though the tag with its header is 80 bytes long.
    return "APETAGEX" + Le(2000, 4) + Le(body.size() + 32, 4) + Le(items.size(), 4) + Le(flags, 4) +
           std::string(8, '\0');
  };
  // Bit 31 says in both frames that there is a header; bit 29 marks the header itself, so that a
  // reader can tell it from the footer.
  return (header ? frame(hasHeader | (1u << 29)) : "") + body + frame(hasHeader);
}

std::string ApeFamilyFile(ApeFamily family, const TagItems& items, const ApeLayout& layout) {
  std::string stream;
  switch (family) {
    case ApeFamily::MonkeysAudio:
      stream = "MAC " + Le(3990, 2) + std::string(70, '\0') + Filler(128);
      break;
    case ApeFamily::WavPack:
      stream = "wvpk" + Le(24 + 128, 4) + Le(0x410, 2) + std::string(22, '\0') + Filler(128);
      break;
    case ApeFamily::Musepack:
      stream = "MPCK" + std::string("SH") + std::string(1, '\x10') + Filler(128);
      break;
  }
  const std::string tag = layout.withTag ? ApeTag(items, true) : "";
  std::string out = layout.atStart ? tag + stream : stream + tag;
  // The trailer is the file's last 128 bytes, so a reader looking for an APE footer at the end has
  // to step over it. Genre 255 means none is set.
  if (layout.id3v1After) {
    std::string trailer = "TAG" + std::string(125, '\0');
    trailer[127] = '\xFF';
    out += trailer;
  }
  return out;
}

std::string AiffFile(const std::string& id3v2, bool aifc) {
  // This is 44100 as an 80-bit extended float: exponent 0x400E is 16383 + 15, and 0xAC44 is 44100
  // with its top bit already set.
  const std::string rate = "\x40\x0E\xAC\x44" + std::string(6, '\0');
  std::string comm = Be(2, 2) + Be(64, 4) + Be(16, 2) + rate;
  if (aifc) comm += "NONE\x0Enot compressed" + std::string(1, '\0');
  std::string form = aifc ? "AIFC" + Chunk("FVER", Be(0xA2805140, 4), true) : "AIFF";
  form += Chunk("COMM", comm, true) + Chunk("SSND", Be(0, 4) + Be(0, 4) + Filler(256), true);
  if (!id3v2.empty()) form += Chunk("ID3 ", id3v2, true);
  return "FORM" + Be(form.size(), 4) + form;
}

std::string WavFile(const std::string& id3v2, const TagItems& info) {
  std::string wave =
      "WAVE" + Chunk("fmt ",
                     Le(1, 2) + Le(2, 2) + Le(44100, 4) + Le(176400, 4) + Le(4, 2) + Le(16, 2),
                     false);
  wave += Chunk("data", Filler(256), false);
  if (!info.empty()) {
    std::string list = "INFO";
    // The NUL counts in the size: a value of two letters is stored with size 3, and Chunk then
    // adds a pad byte.
    for (const auto& [key, value] : info) list += Chunk(key, value + '\0', false);
    wave += Chunk("LIST", list, false);
  }
  if (!id3v2.empty()) wave += Chunk("id3 ", id3v2, false);
  return "RIFF" + Le(wave.size(), 4) + wave;
}

std::string DsfFile(const std::string& id3v2) {
  const std::string fmt = "fmt " + Le(52, 8) + Le(1, 4) + Le(0, 4) + Le(2, 4) + Le(2, 4) +
                          Le(2822400, 4) + Le(1, 4) + Le(4096 * 8, 8) + Le(4096, 4) + Le(0, 4);
  const std::string data = "data" + Le(12 + 2 * 4096, 8) + Filler(2 * 4096);
  // Readers find the tag by this offset: 28 + 52 + 8204 = 8284, where 0 says there is none. DSF
  // sizes count the chunk's own 12-byte header, unlike those of RIFF.
  const std::size_t metadata = id3v2.empty() ? 0 : 28 + fmt.size() + data.size();
  const std::size_t total = 28 + fmt.size() + data.size() + id3v2.size();
  return "DSD " + Le(28, 8) + Le(total, 8) + Le(metadata, 8) + fmt + data + id3v2;
}

}  // namespace testing_files
