// SPDX-License-Identifier: MIT
// Every format's reader against TagLib and mutagen, the field's libraries, on files written by
// Debian's encoders and taggers (ffmpeg, metaflac, vorbiscomment, AtomicParsley, wavpack,
// kid3-cli) and on the files the tests build in code: all three read the same artist, album and
// album artist, and those are the texts the taggers were given. TagLib and mutagen are
// references for the tests only; Ordalo never links or runs them.
//
// TagLib 1.13 reads no DSF and mutagen no RIFF INFO list; those files are compared with the
// other one alone.
#include <fileref.h>
#include <gtest/gtest.h>
#include <tpropertymap.h>
#include <tstringlist.h>
#include <wavfile.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "FormatBuilders.h"
#include "Id3v2Builder.h"
#include "TagRead.h"
#include "TestFiles.h"

using namespace ordalo;
using namespace testing_files;

namespace {

// The three texts mix a Latin-1 letter, CJK and Cyrillic, so a reader that decodes them in a
// one-byte character set cannot pass. They must hold no single quote, because InDirectory and
// kKid3 put them between single quotes, and no tab or line break, because MutagenFields splits its
// input at those.
const std::string kArtist = "Björk";
const std::string kAlbum = "Homogénic 東京";
const std::string kAlbumArtist = "Бьорк и друзья";

struct Fields {
  std::string artist, album, albumArtist;
  friend bool operator==(const Fields&, const Fields&) = default;
};

// GoogleTest prints both sides of a failed EXPECT_EQ through this operator; without it a mismatch
// would show as raw object bytes.
std::ostream& operator<<(std::ostream& out, const Fields& f) {
  return out << '[' << f.artist << " | " << f.album << " | " << f.albumArtist << ']';
}

// Loads the whole file and lets ReadTagBytes fetch its pieces through a callback. The format is
// chosen by the file name alone, and the texts are taken from the id3v2 member whatever the format
// is.
Fields Ours(const fs::path& path) {
  const std::string bytes = ReadFile(path);
  const ReadAtFn readAt = [&](unsigned char* buffer, std::size_t count, long long offset) {
    // A read that crosses the end is cut short: with 100 bytes in the file, 20 asked for at offset
    // 90 give 10.
    const auto n = std::min<long long>(static_cast<long long>(count),
                                       static_cast<long long>(bytes.size()) - offset);
    std::copy_n(bytes.data() + offset, n, buffer);
    return n;
  };
  TagBytes read;
  const auto format = FormatOfName(path.filename().string());
  // An ASSERT cannot stand in a function that returns a value. So an unknown name is recorded as a
  // failure here, and value_or below keeps the call going without touching an empty optional.
  EXPECT_TRUE(format) << path;
  const TagReadResult result = ReadTagBytes(readAt, static_cast<long long>(bytes.size()), true,
                                            read, format.value_or(AudioFormat::Mp3));
  // Only a read error fails here. With another result the fields go back as they are, and the
  // comparison in ExpectAgreement judges them.
  EXPECT_NE(result, TagReadResult::ReadError) << path << ": " << read.damage.message();
  return {read.id3v2.artist, read.id3v2.album, read.id3v2.albumArtist};
}

// Tries the keys in the order given and returns the first value that is not empty, as UTF-8. With
// ARTIST given twice, as in metaflac.flac, this is "Björk" and not "Zweiter".
std::string FirstOf(const TagLib::PropertyMap& map, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (!map.contains(key)) continue;
    for (const TagLib::String& value : map[key])
      if (!value.isEmpty()) return value.to8Bit(true);
  }
  return "";
}

// TagLib's fields, or none when it cannot read the file.
std::optional<Fields> TagLibFields(const fs::path& path) {
  // The false leaves out the audio properties, since only the tags are compared.
  TagLib::FileRef ref(path.c_str(), false);
  if (ref.isNull() || !ref.file()->isValid()) return std::nullopt;
  TagLib::PropertyMap map = ref.file()->properties();
  // A WAV file joins its ID3 tag and its INFO list; the album artist is the ID3 tag's alone.
  if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(ref.file()); wav && wav->hasID3v2Tag())
    map = wav->ID3v2Tag()->properties();
  Fields fields{FirstOf(map, {"ARTIST"}), FirstOf(map, {"ALBUM"}),
                FirstOf(map, {"ALBUMARTIST", "ALBUM ARTIST"})};
  // The general tag fills in what the property map did not give. The album artist has no such
  // second source, because TagLib's common Tag interface has no accessor for it.
  if (fields.artist.empty()) fields.artist = ref.tag()->artist().to8Bit(true);
  if (fields.album.empty()) fields.album = ref.tag()->album().to8Bit(true);
  return fields;
}

// mutagen's fields, by file name.
std::map<std::string, std::optional<Fields>> MutagenFields(const std::vector<fs::path>& paths) {
  // ORDALO_SOURCE_DIR must be a string literal, as it is joined to its neighbours at compile time.
  // All paths go to one Python process, each in single quotes, so a path must not contain one.
  std::string command = "/usr/bin/python3 " ORDALO_SOURCE_DIR "/tests/taglib/mutagen_fields.py";
  for (const fs::path& path : paths) command += " '" + path.string() + "'";
  std::map<std::string, std::optional<Fields>> out;
  FILE* pipe = popen(command.c_str(), "r");
  // An empty map is not passed over in silence: ExpectAgreement then fails for each file that
  // mutagen should read.
  if (!pipe) return out;
  std::string text;
  char buffer[4096];
  // Reads to the end before pclose, so the script never waits on a full pipe or loses its reader.
  // The buffer has no terminating zero, hence the append by length.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << "mutagen (python3-mutagen) could not run";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> parts;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) parts.push_back(cell);
    // getline yields no cell after a final tab: "x.flac", "Björk" and two empty cells joined by
    // tabs give only three parts. Growing to four keeps parts[3] valid, also for a line that has
    // just a name and "-".
    parts.resize(4);
    // The key is the bare file name, which ExpectAgreement looks up, so names must be unique
    // within one call.
    out[fs::path(parts[0]).filename().string()] =
        parts[1] == "-" ? std::nullopt : std::optional<Fields>({parts[1], parts[2], parts[3]});
  }
  return out;
}

// Our reader gives `expected`, and TagLib and mutagen, where they read the file, give the same.
void ExpectAgreement(const fs::path& path, const Fields& expected, bool taglibReads,
                     bool mutagenReads,
                     const std::map<std::string, std::optional<Fields>>& mutagen) {
  const std::string name = path.filename().string();
  SCOPED_TRACE(name);
  const Fields ours = Ours(path);
  // The libraries are compared with `ours` and not with `expected`, which helps to place a
  // failure. If only this check fails, the libraries side with our reader and the expected texts
  // or the writing tool are in doubt; if the others fail too, our reader stands apart.
  EXPECT_EQ(ours, expected);
  if (taglibReads) {
    const auto taglib = TagLibFields(path);
    // A failed ASSERT leaves only this function: the mutagen check of this file is skipped, but
    // the caller's loop goes on to the next file.
    ASSERT_TRUE(taglib) << "TagLib cannot read it";
    EXPECT_EQ(ours, *taglib) << "TagLib";
  }
  if (mutagenReads) {
    const auto found = mutagen.find(name);
    ASSERT_NE(found, mutagen.end());
    ASSERT_TRUE(found->second) << "mutagen cannot read it";
    EXPECT_EQ(ours, *found->second) << "mutagen";
  }
}

// The commands are chained with &&, so a failure of one of them makes the status nonzero. The
// ASSERT ends only this helper; the test itself runs on.
void RunShell(const std::string& command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

struct Written {
  std::string name;
  std::string commands;  // in the directory, with the values in $A, $L and $B
  Fields expected;
  bool taglibReads = true;
  bool mutagenReads = true;
};

// Two seconds of silence, from which the encoders make each format.
constexpr const char* kSilence =
    "ffmpeg -hide_banner -loglevel error -y -f lavfi -i anullsrc=r=44100:cl=stereo -t 0.5 ";
// Reads silence.wav from the current directory, so that file must be made before any command built
// on this one.
constexpr const char* kFfmpeg = "ffmpeg -hide_banner -loglevel error -y -i silence.wav ";
// The shell fills in $A, $L and $B inside the double quotes, which keeps a text with spaces in one
// argument.
constexpr const char* kMetadata =
    "-metadata artist=\"$A\" -metadata album=\"$L\" -metadata album_artist=\"$B\" ";
// The double quotes are for the shell, which still expands the variables; the single quotes inside
// them reach kid3-cli and hold a text with spaces together there.
constexpr const char* kKid3 =
    "kid3-cli -c \"set artist '$A'\" -c \"set album '$L'\" "
    "-c \"set albumartist '$B'\" ";

std::vector<Written> WrittenFiles() {
  const Fields all{kArtist, kAlbum, kAlbumArtist};
  // A std::string, because two C strings cannot be joined with +; the kKid3 rows convert theirs
  // for the same reason.
  const std::string ffmpeg = kFfmpeg;
  return {
      {"metaflac.flac",
       ffmpeg + "metaflac.flac && metaflac --set-tag=\"ARTIST=$A\" --set-tag=ARTIST=Zweiter "
                "--set-tag=\"ALBUM=$L\" --set-tag=\"ALBUMARTIST=$B\" metaflac.flac",
       all},
      {"kid3-id3v2.flac",
       ffmpeg + "kid3-id3v2.flac && kid3-cli -c 'tag 2' -c \"set artist '$A'\" kid3-id3v2.flac",
       {kArtist, "", ""}},
      {"vorbiscomment.ogg",
       ffmpeg + "-c:a libvorbis vorbiscomment.ogg && vorbiscomment -w -t \"ARTIST=$A\" -t "
                "\"ALBUM=$L\" -t \"ALBUM ARTIST=$B\" vorbiscomment.ogg",
       all},
      {"ffmpeg.opus", ffmpeg + "-c:a libopus " + kMetadata + "ffmpeg.opus", all},
      {"kid3.opus", ffmpeg + "-c:a libopus kid3.opus && " + kKid3 + "kid3.opus", all},
      {"kid3.spx", ffmpeg + "-c:a libspeex kid3.spx && " + kKid3 + "kid3.spx", all},
      // TagLib 1.13 takes ffmpeg's FLAC in Ogg for invalid; mutagen reads it.
      {"kid3-flac.oga", ffmpeg + "-c:a flac -f ogg kid3-flac.oga && " + kKid3 + "kid3-flac.oga",
       all, false},
      {"atomicparsley.m4a",
       ffmpeg + "-c:a aac atomicparsley.m4a && AtomicParsley atomicparsley.m4a --artist \"$A\" "
                "--album \"$L\" --albumArtist \"$B\" --overWrite >/dev/null",
       all},
      {"ffmpeg-alac-moov-last.m4a", ffmpeg + "-c:a alac " + kMetadata + "ffmpeg-alac-moov-last.m4a",
       all},
      {"kid3.m4b", ffmpeg + "-c:a aac -f ipod kid3.m4b && " + kKid3 + "kid3.m4b", all},
      {"ffmpeg.wma", ffmpeg + "-c:a wmav2 " + kMetadata + "ffmpeg.wma", all},
      {"wavpack.wv",
       "wavpack -q -w \"Artist=$A\" -w \"Album=$L\" -w \"Album Artist=$B\" silence.wav -o "
       "wavpack.wv",
       all},
      {"ffmpeg-id3.aiff", ffmpeg + "-write_id3v2 1 " + kMetadata + "ffmpeg-id3.aiff", all},
      {"kid3-id3.wav", "cp silence.wav kid3-id3.wav && " + std::string(kKid3) + "kid3-id3.wav",
       all},
      {"ffmpeg-info.wav",
       ffmpeg + kMetadata + "ffmpeg-info.wav",
       {kArtist, kAlbum, ""},
       true,
       false},
      // No Debian package encodes these; kid3-cli tags the files the tests build.
      {"kid3.ape", std::string(kKid3) + "kid3.ape", all},
      {"kid3.mpc", std::string(kKid3) + "kid3.mpc", all},
      {"kid3.dsf", std::string(kKid3) + "kid3.dsf", all, false},
  };
}

// GoogleTest makes a new fixture object for each test, so the two tests do not share a directory.
class WrittenByTaggers : public testing::Test {
 protected:
  TempDir dir;

  // Each command runs in a new shell, so the directory and variables are set every time. The &&
  // after the assignments matters: written directly before a command, they would reach only its
  // environment, and "$A" would be expanded before it was set.
  std::string InDirectory(const std::string& commands) const {
    return "cd '" + dir.str() + "' && A='" + kArtist + "' L='" + kAlbum + "' B='" + kAlbumArtist +
           "' && " + commands;
  }
};

TEST_F(WrittenByTaggers, EveryReaderAgreesWithTagLibAndMutagen) {
  RunShell(InDirectory(std::string(kSilence) + "silence.wav"));
  // These three must exist before the loop, whose kid3-cli commands tag them in place. The APE and
  // Musepack files are built without a tag, so the one read later is kid3-cli's.
  WriteFile(dir / "kid3.ape", ApeFamilyFile(ApeFamily::MonkeysAudio, {}, {.withTag = false}));
  WriteFile(dir / "kid3.mpc", ApeFamilyFile(ApeFamily::Musepack, {}, {.withTag = false}));
  WriteFile(dir / "kid3.dsf", DsfFile(""));
  const std::vector<Written> files = WrittenFiles();
  std::vector<fs::path> paths;
  for (const Written& file : files) {
    RunShell(InDirectory(file.commands));
    paths.push_back(dir / file.name);
  }
  // Runs once, after all files are written. It is also given files mutagen is not expected to
  // read; their mutagenReads flag keeps those results out of the comparison.
  const auto mutagen = MutagenFields(paths);
  for (const Written& file : files) {
    ExpectAgreement(dir / file.name, file.expected, file.taglibReads, file.mutagenReads, mutagen);
  }
}

// The files the tests build are files of their formats as the field's libraries read them, so
// that the readers' tests stand on real layouts.
TEST_F(WrittenByTaggers, BuiltFilesReadAlikeInEveryLibrary) {
  const TagItems vorbis = {{"ARTIST", kArtist}, {"ALBUM", kAlbum}, {"ALBUMARTIST", kAlbumArtist}};
  const TagItems ape = {{"Artist", kArtist}, {"Album", kAlbum}, {"Album Artist", kAlbumArtist}};
  // The version here must match the 4 passed to each frame below. UTF-8 text exists only from
  // ID3v2.4 on, and the album is in UTF-16 so that both encodings are decoded.
  Id3v2Tag id3{.version = 4};
  id3.frames = {Artist(4, TextFrameData(TextEncoding::Utf8, {kArtist})),
                Album(4, TextFrameData(TextEncoding::Utf16, {kAlbum})),
                AlbumArtist(4, TextFrameData(TextEncoding::Utf8, {kAlbumArtist}))};
  // The literals are split because a hex escape takes every hex digit that follows: "\xA9ART"
  // would be read as 0xA9A, too large for a char. The "a" of "alb" is a hex digit as well.
  const std::string art =
                        "\xA9"
                        "ART",
                    alb =
                        "\xA9"
                        "alb";
  // Has no expected texts of its own, since every file in the list must give the same three.
  struct Built {
    std::string name, bytes;
    bool taglibReads = true, mutagenReads = true;
  };
  // built.wav carries "Info" as the artist in its INFO list beside the ID3 tag, so a reader that
  // prefers the INFO list is caught.
  const std::vector<Built> built = {
      {"built.flac", FlacFile(vorbis, {.pictureBytes = 5000})},
      {"built-id3v2.flac", FlacFile({}, {.id3v2 = id3.Bytes(), .withComment = false}), true, false},
      {"built-vorbis.ogg", OggFile(OggCodec::Vorbis, vorbis, 3, 2000)},
      {"built.opus", OggFile(OggCodec::Opus, vorbis)},
      {"built.spx", OggFile(OggCodec::Speex, vorbis)},
      {"built-flac.oga", OggFile(OggCodec::Flac, vorbis)},
      {"built.m4a", Mp4File({{art, kArtist}, {alb, kAlbum}, {"aART", kAlbumArtist}})},
      {"built-moov-last.m4a", Mp4File({{art, kArtist}, {alb, kAlbum}, {"aART", kAlbumArtist}},
                                      {.moovLast = true, .largeMdat = true})},
      {"built.wma",
       AsfFile(&kArtist, {{"WM/AlbumTitle", kAlbum}, {"WM/AlbumArtist", kAlbumArtist}})},
      {"built.ape", ApeFamilyFile(ApeFamily::MonkeysAudio, ape)},
      {"built.wv", ApeFamilyFile(ApeFamily::WavPack, ape, {.id3v1After = true})},
      {"built.mpc", ApeFamilyFile(ApeFamily::Musepack, ape)},
      {"built.aiff", AiffFile(id3.Bytes())},
      {"built.aifc", AiffFile(id3.Bytes(), true)},
      {"built.wav", WavFile(id3.Bytes(), {{"IART", "Info"}})},
      {"built.dsf", DsfFile(id3.Bytes()), false},
  };
  std::vector<fs::path> paths;
  for (const Built& file : built) {
    WriteFile(dir / file.name, file.bytes);
    paths.push_back(dir / file.name);
  }
  const auto mutagen = MutagenFields(paths);
  const Fields all{kArtist, kAlbum, kAlbumArtist};
  for (const Built& file : built) {
    ExpectAgreement(dir / file.name, all, file.taglibReads, file.mutagenReads, mutagen);
  }
}

}  // namespace
