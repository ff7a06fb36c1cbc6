// SPDX-License-Identifier: MIT
// Writes the seeds of fuzz/corpus/fuzz_<format>/: small files of each format with the layouts
// the tests build, so that the fuzzer starts from every one the readers know.
//   g++ -std=c++20 -Itests/support fuzz/make_format_seeds.cpp tests/support/FormatBuilders.cpp \
//     tests/support/Id3v2Builder.cpp -o /tmp/make_format_seeds && /tmp/make_format_seeds
//     fuzz/corpus
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "FormatBuilders.h"
#include "Id3v2Builder.h"

using namespace testing_files;

namespace {

// Builds small tagged files in memory with the test builders and writes them out as a starting
// corpus. One table maps each format to its named files, and a loop at the end turns that table
// into directories and files. The ID3v2 tags made here are embedded in the formats that carry such
// a tag.
std::string Id3(const std::string& artist) {
  Id3v2Tag tag{.version = 3};
  // The two frames differ in encoding, so one seed leads the fuzzer to both the UTF-16 and the
  // Latin-1 decoding.
  tag.frames.push_back(Artist(3, TextFrameData(TextEncoding::Utf16, {artist})));
  tag.frames.push_back(Album(3, TextFrameData(TextEncoding::Latin1, {"Album"})));
  return tag.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_format_seeds CORPUS_DIRECTORY\n";
    return 2;
  }
  // Keys in mixed case and values with two-byte UTF-8 characters give the fuzzer both kinds of
  // text to vary.
  const TagItems tags = {{"ARTIST", "Björk"}, {"album", "Début"}, {"ALBUM ARTIST", "Бьорк"}};
  // The literals are split because a hex escape takes every hex digit that follows: the "A" of
  // "ART" and the "a" of "alb" would join \xA9. Joined by the compiler, each is four bytes long.
  const std::string artist =
                        "\xA9"
                        "ART",
                    album =
                        "\xA9"
                        "alb";
  const std::string author = "Queen";
  // The outer key names the directory and the inner one the file, so "flac" and "comment" become
  // fuzz_flac/comment below the given directory. A name used twice within a format would leave
  // only the later file.
  const std::map<std::string, std::vector<std::pair<std::string, std::string>>> seeds = {
      {"flac",
       {{"comment", FlacFile(tags)},
        {"id3v2-in-front", FlacFile({{"ARTIST", "x"}}, {.id3v2 = Id3("Front")})},
        {"picture", FlacFile(tags, {.pictureBytes = 300})}}},
      {"ogg",
       {{"vorbis", OggFile(OggCodec::Vorbis, tags)},
        {"vorbis-many-pages", OggFile(OggCodec::Vorbis, tags, 1, 600)},
        {"speex", OggFile(OggCodec::Speex, tags)},
        {"flac", OggFile(OggCodec::Flac, tags)}}},
      {"opus", {{"opus", OggFile(OggCodec::Opus, tags)}}},
      {"mp4",
       {{"items", Mp4File({{artist, "A"}, {album, "B"}, {"aART", "C"}})},
        {"moov-last",
         Mp4File({{artist, "A"}}, {.mdatBytes = 64, .moovLast = true, .largeMdat = true})},
        {"quicktime-meta", Mp4File({{album, "B"}}, {.quickTimeMeta = true, .utf16 = true})}}},
      {"wma",
       {{"both", AsfFile(&author, {{"WM/AlbumTitle", "Jazz"}, {"WM/AlbumArtist", "Q"}})},
        {"metadata-library", AsfFile(nullptr, {}, {{"WM/AlbumArtist", "Q"}})}}},
      {"ape",
       {{"end", ApeFamilyFile(ApeFamily::MonkeysAudio, tags)},
        {"start", ApeFamilyFile(ApeFamily::MonkeysAudio, tags, {.atStart = true})},
        {"before-id3v1", ApeFamilyFile(ApeFamily::MonkeysAudio, tags, {.id3v1After = true})}}},
      {"wv", {{"end", ApeFamilyFile(ApeFamily::WavPack, tags)}}},
      {"mpc", {{"end", ApeFamilyFile(ApeFamily::Musepack, tags)}}},
      {"aiff", {{"aiff", AiffFile(Id3("Kraftwerk"))}, {"aifc", AiffFile(Id3("K"), true)}}},
      {"wav",
       {{"id3-and-info", WavFile(Id3("Air"), {{"IART", "Info"}, {"IPRD", "Album"}})},
        {"info", WavFile("", {{"IART", "Info"}})}}},
      {"dsf", {{"id3", DsfFile(Id3("Miles"))}}},
  };
  for (const auto& [format, files] : seeds) {
    const std::filesystem::path directory = std::filesystem::path(argv[1]) / ("fuzz_" + format);
    std::filesystem::create_directories(directory);
    // Binary mode keeps line feed bytes from being translated on Windows; each temporary stream
    // closes its file at the end of its statement.
    for (const auto& [name, bytes] : files)
      std::ofstream(directory / name, std::ios::binary) << bytes;
  }
  return 0;
}
