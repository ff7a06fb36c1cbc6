// SPDX-License-Identifier: MIT
#include "FormatFuzz.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>
#include <utility>

#include "FolderNameChecks.h"
#include "InputReader.h"
#include "NamingRules.h"
#include "TagRead.h"

using namespace ordalo;

namespace {

// Runs one format's reader over the same bytes up to three times: plainly, with one chosen read
// failing, and with a file size larger than the input. The plain run's result either leads on to
// folder names or must carry a damage reason, and its read count limits which read the second run
// breaks.
void CheckText(const TagTexts& text) {
  for (const std::string* field : {&text.artist, &text.album, &text.albumArtist}) {
    Require(IsValidUtf8(*field), "a field is not valid UTF-8");
    Require(field->find('\0') == std::string::npos, "a field holds a zero byte");
    Require(field->size() <= 3 * kMaxTextBytes, "a field holds more than the readers' limit");
  }
}

TagReadResult Read(AudioFormat format, InputReader& reader, TagBytes& bytes) {
  // std::ref lets the reads count up in the caller's reader, where FuzzFormat looks afterwards; a
  // copy would leave that count at 0.
  const ReadAtFn readAt = std::ref(reader);
  return ReadTagBytes(readAt, reader.fileSize, true, bytes, format);
}

}  // namespace

int FuzzFormat(AudioFormat format, const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> input(data, size);
  InputReader reader{.input = input, .fileSize = static_cast<long long>(size)};
  TagBytes bytes;
  const TagReadResult result = Read(format, reader, bytes);
  if (result == TagReadResult::ReadError) {
    Require(static_cast<bool>(bytes.damage), "a read error without a failed read or damage");
    Require(!bytes.damage.message().empty(), "damage without a reason");
  } else {
    Require(!bytes.damage, "damage without a read error");
    CheckText(bytes.id3v2);
    const TagFields fields = FieldsOf(result, std::move(bytes));
    for (const SortMode mode : {SortMode::Artist, SortMode::Album, SortMode::AlbumArtist}) {
      for (const bool capitalise : {false, true}) {
        const std::string name = TagModeFolderName(mode, fields, capitalise);
        if (!name.empty()) CheckTagFolderName(name);
      }
    }
  }

  // Both conditions guard the choice below: no modulo by zero, no index before the input. With 3
  // reads and a last byte of 7, 7 % 3 = 1, so the second read fails.
  if (reader.reads > 0 && size > 0) {
    InputReader failing{.input = input,
                        .fileSize = static_cast<long long>(size),
                        .failing = data[size - 1] % reader.reads};
    TagBytes partial;
    Require(Read(format, failing, partial) == TagReadResult::ReadError,
            "a failed read is not reported");
  }

  // A file that is longer than what could be read of it, as one that shrinks while it is read.
  InputReader shorter{.input = input, .fileSize = static_cast<long long>(size) + 4096};
  TagBytes cut;
  // ReadError is accepted for a cut file, so only the texts of other results are checked.
  if (Read(format, shorter, cut) != TagReadResult::ReadError) CheckText(cut.id3v2);
  return 0;
}
