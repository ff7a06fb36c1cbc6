// SPDX-License-Identifier: MIT
// Makes the benchmark corpus, and digests a tree so that two runs can be compared.
//
//   bench_corpus make SEED N K DIR [--id3v2]   N files "<Artist> - <Title>.mp3" over K artists
//   bench_corpus digest DIR                    "relative/path<TAB>size<TAB>hash" per file, sorted
//   bench_corpus formats SEED N FORMAT DIR     N songs of FORMAT (a name of --formats) over 1000
//                                              artists, tagged as that format's taggers do
//
// Without --id3v2 each file ends in an ID3v1 tag (or none). With it, files are tagged the way
// today's taggers do: mostly an ID3v2 tag at the start, some with a cover picture of a few
// hundred KB, some with a stale ID3v1 tag as well, a few with ID3v1 alone.
//
// The same seed, N and K give the same bytes on every machine: the generator is our own, not
// the standard library's distributions, whose output differs between implementations.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "AudioFormat.h"
#include "FormatBuilders.h"
#include "Id3v2Builder.h"

namespace {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  bool Percent(unsigned p) { return Below(100) < p; }

 private:
  std::uint64_t state_;
};

// Name parts in Latin-1 (code page 1252), as an ID3v1 tag stores them.
constexpr std::array<std::string_view, 24> kFirst = {"Die",
                                                     "The",
                                                     "Los",
                                                     "Max",
                                                     "Anna",
                                                     "J\xFCrgen",
                                                     "Bj\xF6rk",
                                                     "Karl",
                                                     "Ren\xE9"
                                                     "e",
                                                     "Ole",
                                                     "Frida",
                                                     "Mia",
                                                     "Paul",
                                                     "\xC4nne",
                                                     "Tom",
                                                     "Udo",
                                                     "Lena",
                                                     "Sven",
                                                     "Nina",
                                                     "Kai",
                                                     "Rosa",
                                                     "Emil",
                                                     "Lou",
                                                     "Ines"};
constexpr std::array<std::string_view, 24> kLast = {
    "\xC4rzte",  "Beatles", "Lobos", "Raabe", "Stern",  "M\xFCller",    "Gu\xF0", "Blau",
    "Kr\xF6ger", "Sommer",  "Nord",  "Wolke", "Engel",  "Fl\xFC\xDF",   "Hahn",   "Jansen",
    "Lindberg",  "Haas",    "Vogel", "Fuchs", "Brandt", "\xD6sterberg", "Roth",   "Weiss"};
constexpr std::array<std::string_view, 16> kWords = {"Liebe",
                                                     "Nacht",
                                                     "Sonne",
                                                     "Regen",
                                                     "Weg",
                                                     "Herz",
                                                     "Stadt",
                                                     "Meer",
                                                     "Licht",
                                                     "Zeit",
                                                     "Tr\xE4ume",
                                                     "Wind",
                                                     "Feuer",
                                                     "Stra\xDF"
                                                     "e",
                                                     "Mond",
                                                     "Lied"};

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else {
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

std::string AsciiCase(std::string text, bool upper) {
  for (char& c : text) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// K artist names in Latin-1, unique; every twentieth is a case variant of an earlier one, so
// that "the beatles 12" and "THE BEATLES 12" must end up in one folder.
std::vector<std::string> MakeArtists(Random& random, std::size_t k) {
  std::vector<std::string> artists;
  std::unordered_set<std::string> seen;
  while (artists.size() < k) {
    std::string name;
    if (artists.size() >= 20 && artists.size() % 20 == 0) {
      name = AsciiCase(artists[random.Below(artists.size())], random.Percent(50));
    } else {
      name = std::string(kFirst[random.Below(kFirst.size())]) + " " +
             std::string(kLast[random.Below(kLast.size())]);
      if (k > kFirst.size() * kLast.size() / 4) {
        name += ' ';
        name += std::to_string(artists.size());
      }
    }
    if (seen.insert(name).second) artists.push_back(name);
  }
  return artists;
}

std::array<unsigned char, 128> Tag(std::string_view title, std::string_view artist,
                                   std::string_view album, Random& random) {
  std::array<unsigned char, 128> block;
  block.fill(' ');
  auto put = [&](std::size_t at, std::size_t width, std::string_view text) {
    std::memcpy(block.data() + at, text.data(), std::min(width, text.size()));
  };
  put(0, 3, "TAG");
  put(3, 30, title);
  put(33, 30, artist);
  put(63, 30, album);
  put(93, 4, std::to_string(1960 + random.Below(60)));
  block[127] = static_cast<unsigned char>(random.Below(80));
  return block;
}

bool WriteAll(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && ok;
}

// Noise for audio and pictures.
void FillNoise(char* bytes, std::size_t size, Random& random) {
  for (std::size_t i = 0; i < size; i += 8) {
    const std::uint64_t word = random.Next();
    std::memcpy(bytes + i, &word, std::min<std::size_t>(8, size - i));
  }
}

std::string BigEndian(std::uint32_t value, bool syncsafe) {
  const int shift = syncsafe ? 7 : 8;
  std::string bytes(4, '\0');
  for (int i = 3; i >= 0; --i, value >>= shift)
    bytes[static_cast<std::size_t>(i)] = static_cast<char>(value & (syncsafe ? 0x7F : 0xFF));
  return bytes;
}

// Latin-1 text as 2.4 writes it (UTF-8) or as 2.3 does (UTF-16 with a byte-order mark).
std::string TextFrameData(int version, std::string_view latin1) {
  std::string data;
  if (version == 4) {
    data.push_back('\x03');
    data.append(Latin1ToUtf8(latin1));
    return data;
  }
  data.append("\x01\xFF\xFE");
  for (char c : latin1) {
    data.push_back(c);
    data.push_back('\0');
  }
  return data;
}

// An ID3v2 tag as taggers write it: the cover picture, when there is one, before the text
// frames, and padding after them.
std::string Id3v2Tag(int version, const std::vector<std::pair<std::string, std::string>>& texts,
                     std::size_t coverSize, std::size_t padding, Random& random) {
  std::string body;
  auto frame = [&](std::string_view id, const std::string& data) {
    body += std::string(id) + BigEndian(static_cast<std::uint32_t>(data.size()), version == 4) +
            std::string(2, '\0') + data;
  };
  if (coverSize > 0) {
    std::string picture = std::string("\0image/jpeg\0\x03\0\xFF\xD8\xFF\xE0", 18);
    picture.resize(coverSize);
    FillNoise(picture.data() + 18, coverSize - 18, random);
    frame("APIC", picture);
  }
  for (const auto& [id, text] : texts) frame(id, TextFrameData(version, text));
  body.append(padding, '\0');
  return "ID3" + std::string{static_cast<char>(version), '\0', '\0'} +
         BigEndian(static_cast<std::uint32_t>(body.size()), true) + body;
}

// A few KB that look like MPEG audio frames: a frame header, then noise.
std::string AudioBytes(Random& random) {
  std::string bytes(2048 + random.Below(4096), '\0');
  FillNoise(bytes.data(), bytes.size(), random);
  for (std::size_t frame = 0; frame + 4 <= bytes.size(); frame += 417) {
    std::memcpy(bytes.data() + frame, "\xFF\xFB\x90\x64", 4);
  }
  return bytes;
}

// The tags of a file of the ID3v2 corpus, in front of and behind its audio: 60 % ID3v2 only,
// 25 % both, the ID3v1 tag with a stale artist (its last words only), 10 % ID3v1 only, 5 %
// none. A tenth of the ID3v2 tags carry a cover of 100 to 400 KB; half name an album artist.
void AddTags(std::string& audio, const std::string& title, const std::string& artist,
             const std::string& album, Random& random) {
  const std::size_t kind = random.Below(100);
  const bool withId3v2 = kind < 85;
  const bool withId3v1 = kind >= 60 && kind < 95;
  std::string front;
  if (withId3v2) {
    const int version = random.Percent(50) ? 4 : 3;
    std::vector<std::pair<std::string, std::string>> texts = {
        {"TIT2", title}, {"TPE1", artist}, {"TALB", album}, {"TRCK", "1"}};
    if (random.Percent(50)) texts.emplace_back("TPE2", artist);
    const std::size_t cover = random.Percent(10) ? 100 * 1024 + random.Below(300 * 1024) : 0;
    front = Id3v2Tag(version, texts, cover, random.Below(2048), random);
  }
  if (withId3v1) {
    const std::string stale = kind < 85 ? artist.substr(artist.find(' ') + 1) : artist;
    const auto tag = Tag(title, stale, album, random);
    audio.append(reinterpret_cast<const char*>(tag.data()), tag.size());
  }
  audio.insert(0, front);
}

int Make(std::uint64_t seed, std::size_t n, std::size_t k, const std::string& dir, bool id3v2) {
  if (::mkdir(dir.c_str(), 0755) != 0) {
    std::perror(dir.c_str());
    return 1;
  }
  Random random(seed);
  const auto artists = MakeArtists(random, k);
  std::unordered_set<std::string> names;
  std::vector<bool> hasFolder(k, false);
  std::size_t made = 0;
  while (made < n) {
    const std::size_t a = random.Below(k);
    const std::string& artist = artists[a];
    const std::string title = std::string(kWords[random.Below(kWords.size())]) + " " +
                              std::string(kWords[random.Below(kWords.size())]) + " " +
                              std::to_string(made);
    // A few names without the dash; the file-name mode cannot sort them.
    const bool noDash = random.Percent(1);
    const std::string name =
        Latin1ToUtf8(noDash ? artist + " " + title : artist + " - " + title) + ".mp3";
    if (!names.insert(name).second) continue;
    std::string bytes = AudioBytes(random);
    if (id3v2) {
      AddTags(bytes, title, artist, "Album " + std::to_string(a % 97), random);
    } else if (!random.Percent(5)) {  // some files carry no tag: the tag modes leave them
      const auto tag = Tag(title, artist, "Album " + std::to_string(a % 97), random);
      bytes.append(reinterpret_cast<const char*>(tag.data()), tag.size());
    } else {
      bytes.append(128, 'x');
    }
    if (!WriteAll(dir + "/" + name, bytes)) {
      std::perror(name.c_str());
      return 1;
    }
    // Some artists already have a folder from an earlier run, now and then spelled in another
    // letter case, holding a file of the same name: that file collides and stays.
    if (random.Percent(1) && !hasFolder[a]) {
      hasFolder[a] = true;
      const std::string folder =
          Latin1ToUtf8(random.Percent(50) ? AsciiCase(artist, true) : artist);
      const std::string path = dir + "/" + folder;
      if (::mkdir(path.c_str(), 0755) == 0 && !WriteAll(path + "/" + name, AudioBytes(random))) {
        std::perror(name.c_str());
        return 1;
      }
    }
    ++made;
  }
  // What every music folder also holds: a cover, a play list, a folder named like an mp3.
  WriteAll(dir + "/cover.jpg", "\xFF\xD8\xFF\xE0 not really a picture");
  WriteAll(dir + "/Mix.m3u", "#EXTM3U\n");
  ::mkdir((dir + "/Live - Sammlung.mp3").c_str(), 0755);
  return 0;
}

std::uint64_t Fnv1a(int fd) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  char buffer[65536];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
    for (ssize_t i = 0; i < got; ++i) {
      hash ^= static_cast<unsigned char>(buffer[i]);
      hash *= 0x100000001B3ull;
    }
  }
  return hash;
}

// Calls `each` with every regular file below `root` (which ends in "/"), opened for reading,
// and its path relative to `root`.
template <typename Each>
void Walk(const std::string& root, const std::string& relative, const Each& each) {
  DIR* dir = ::opendir((root + relative).c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = relative + name;
    struct stat st {};
    if (::lstat((root + path).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      Walk(root, path + "/", each);
    } else if (S_ISREG(st.st_mode)) {
      const int fd = ::open((root + path).c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      each(fd, path, st);
      ::close(fd);
    }
  }
  ::closedir(dir);
}

int Digest(const std::string& root) {
  std::vector<std::string> lines;
  Walk(root + "/", "", [&](int fd, const std::string& path, const struct stat& st) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(fd)));
    lines.push_back(path + "\t" + std::to_string(st.st_size) + "\t" + hash);
  });
  std::sort(lines.begin(), lines.end());
  for (const auto& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}

// Drops every file's pages from the page cache (written out first by the caller's sync), so
// that the next run reads each file's bytes from the device: a data-cold run.
int Evict(const std::string& root) {
  int failed = 0;
  Walk(root + "/", "", [&](int fd, const std::string&, const struct stat&) {
    if (::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) ++failed;
  });
  return failed == 0 ? 0 : 1;
}

// Latin-1 name parts as UTF-8, as every format but ID3v1 stores text.
std::string Utf8FromLatin1(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

// One song of a format with its artist, album and album artist. One in ten carries what a
// reader must pass over: a cover of 64 KB before the comment (FLAC), a long text field across
// Ogg pages, moov after 128 KB of mdat (MP4), a cover item before the text items (APEv2).
std::string FormatSong(ordalo::AudioFormat format, const std::string& artist,
                       const std::string& album, bool heavy) {
  using namespace testing_files;
  using F = ordalo::AudioFormat;
  const TagItems vorbis = {{"ARTIST", artist}, {"ALBUM", album}, {"ALBUMARTIST", artist}};
  testing_files::Id3v2Tag id3{.version = 3};
  id3.frames = {Artist(3, TextFrameData(TextEncoding::Utf16, {artist})),
                Album(3, TextFrameData(TextEncoding::Utf16, {album})),
                AlbumArtist(3, TextFrameData(TextEncoding::Utf16, {artist}))};
  if (heavy) {
    Id3v2Frame picture;
    picture.id = "APIC";
    picture.data = std::string(64 << 10, '\x5A');
    id3.frames.insert(id3.frames.begin(), picture);
  }
  const std::size_t cover = heavy ? 64 << 10 : 0;
  const std::string art =
                        "\xA9"
                        "ART",
                    alb =
                        "\xA9"
                        "alb";
  TagItems ape = {{"Artist", artist}, {"Album", album}, {"Album Artist", artist}};
  if (heavy) ape.insert(ape.begin(), {"Comment", std::string(cover, 'c')});
  switch (format) {
    case F::Flac:
      return FlacFile(vorbis, {.pictureBytes = cover, .audioBytes = 2048});
    case F::Ogg:
      return OggFile(OggCodec::Vorbis, vorbis, 255, cover);
    case F::Opus:
      return OggFile(OggCodec::Opus, vorbis, 255, cover);
    case F::Mp4:
      return Mp4File({{art, artist}, {alb, album}, {"aART", artist}},
                     {.mdatBytes = heavy ? 128u << 10 : 2048, .moovLast = heavy});
    case F::Wma:
      return AsfFile(&artist, {{"WM/AlbumTitle", album}, {"WM/AlbumArtist", artist}});
    case F::Ape:
      return ApeFamilyFile(ApeFamily::MonkeysAudio, ape);
    case F::WavPack:
      return ApeFamilyFile(ApeFamily::WavPack, ape);
    case F::Musepack:
      return ApeFamilyFile(ApeFamily::Musepack, ape);
    case F::Aiff:
      return AiffFile(id3.Bytes());
    case F::Wav:
      return WavFile(id3.Bytes(), {{"IART", artist}, {"IPRD", album}});
    case F::Dsf:
      return DsfFile(id3.Bytes());
    case F::Mp3:
      break;
  }
  return id3.Bytes() + std::string(4096, '\0');
}

int MakeFormat(std::uint64_t seed, std::size_t n, const std::string& name, const std::string& dir) {
  const auto formats = ordalo::ParseFormatList(name);
  ordalo::AudioFormat format = ordalo::AudioFormat::Mp3;
  for (const ordalo::AudioFormat f : ordalo::kAllAudioFormats)
    if (formats && formats->Has(f)) format = f;
  if (!formats || ordalo::FormatListText(*formats) != ordalo::AudioFormatName(format)) {
    std::fprintf(stderr, "bench_corpus: one format, as --formats names it\n");
    return 2;
  }
  Random random(seed);
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return 1;
  std::vector<std::string> artists;
  for (int i = 0; i < 1000; ++i)
    artists.push_back(Utf8FromLatin1(std::string(kFirst[random.Below(kFirst.size())]) + " " +
                                     std::string(kLast[random.Below(kLast.size())])));
  const std::string extension = format == ordalo::AudioFormat::Mp4    ? "m4a"
                                : format == ordalo::AudioFormat::Aiff ? "aiff"
                                : format == ordalo::AudioFormat::Mp3  ? "mp3"
                                                                      : std::string(name);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& artist = artists[random.Below(artists.size())];
    const std::string album = Utf8FromLatin1(kWords[random.Below(kWords.size())]);
    const std::string bytes = FormatSong(format, artist, album, random.Percent(10));
    const std::string path = dir + "/" + std::to_string(i) + " - Song." + extension;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) return 1;
    std::fclose(file);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool id3v2 = args.size() == 6 && args[5] == "--id3v2";
  if ((args.size() == 5 || id3v2) && args[0] == "make") {
    return Make(std::stoull(args[1]), std::stoul(args[2]), std::stoul(args[3]), args[4], id3v2);
  }
  if (args.size() == 2 && args[0] == "digest") return Digest(args[1]);
  if (args.size() == 2 && args[0] == "evict") return Evict(args[1]);
  if (args.size() == 5 && args[0] == "formats")
    return MakeFormat(std::stoull(args[1]), std::stoul(args[2]), args[3], args[4]);
  std::fprintf(stderr,
               "usage: bench_corpus make SEED N K DIR [--id3v2] | bench_corpus digest DIR |"
               " bench_corpus evict DIR | bench_corpus formats SEED N FORMAT DIR\n");
  return 2;
}
