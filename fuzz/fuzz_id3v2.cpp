// SPDX-License-Identifier: MIT
// The ID3v2 reader on any bytes, from memory and through a read function: it ends, never asks
// for a byte outside the file, gives valid UTF-8 without zero bytes, and both ways agree. A
// read that fails gives a read error; a file said to be longer than its bytes ends cleanly.
// The folder names the tag modes make from its text, and from an ID3v1 trailer at the input's
// end, are valid UTF-8 without control characters and keep every folder-name rule.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <utility>

#include "FolderNameChecks.h"
#include "Id3v2.h"
#include "InputReader.h"
#include "NamingRules.h"
#include "TagRead.h"

using namespace ordalo;

namespace {

void CheckText(const Id3v2Text& text) {
  for (const std::string* field : {&text.artist, &text.album, &text.albumArtist}) {
    Require(IsValidUtf8(*field), "a field is not valid UTF-8");
    Require(field->find('\0') == std::string::npos, "a field holds a zero byte");
  }
}

void CheckFolderNames(const Id3v2Text& text, std::span<const unsigned char> input) {
  TagBytes bytes;
  bytes.id3v2 = text;
  TagReadResult result = TagReadResult::TooSmall;
  if (input.size() >= kTagSize) {
    std::copy_n(input.end() - kTagSize, kTagSize, bytes.trailer.begin());
    result = TagReadResult::Read;
  }
  const TagFields fields = FieldsOf(result, std::move(bytes));
  for (const SortMode mode : {SortMode::Artist, SortMode::Album, SortMode::AlbumArtist}) {
    for (const bool capitalise : {false, true}) {
      const std::string name = TagModeFolderName(mode, fields, capitalise);
      if (!name.empty()) CheckTagFolderName(name);
    }
  }
}

bool Same(const Id3v2Text& a, const Id3v2Text& b) {
  return a.artist == b.artist && a.album == b.album && a.albumArtist == b.albumArtist;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> input(data, size);
  const auto fileSize = static_cast<long long>(size);

  Id3v2Text parsed;
  const Id3v2Status status = ParseId3v2(input, fileSize, parsed);
  Require(status != Id3v2Status::ReadError, "a read error without any read");
  CheckText(parsed);
  CheckFolderNames(parsed, input);

  InputReader reader{.input = input, .fileSize = fileSize};
  Id3v2Text read;
  Require(ReadId3v2(std::ref(reader), fileSize, read) == status,
          "reading and parsing give another status");
  Require(Same(read, parsed), "reading and parsing give other texts");

  if (reader.reads > 0 && size > 0) {
    InputReader failing{
        .input = input, .fileSize = fileSize, .failing = data[size - 1] % reader.reads};
    Id3v2Text partial;
    Require(ReadId3v2(std::ref(failing), fileSize, partial) == Id3v2Status::ReadError,
            "a failed read is not reported");
    CheckText(partial);
  }

  // A file that is longer than what could be read of it, as one that shrinks while it is read.
  InputReader shorter{.input = input, .fileSize = fileSize + 4096};
  Id3v2Text cut;
  Require(ReadId3v2(std::ref(shorter), shorter.fileSize, cut) != Id3v2Status::ReadError,
          "a short read is taken for an error");
  CheckText(cut);
  Require(ParseId3v2(input, shorter.fileSize, cut) != Id3v2Status::ReadError,
          "a read error without any read");
  CheckText(cut);
  return 0;
}
