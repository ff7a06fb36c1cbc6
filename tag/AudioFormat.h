// SPDX-License-Identifier: MIT
// The formats of songs a run sorts, told by the file's extension, and the sets of them a user
// chooses: `mp3` (the default), `all`, or a comma list of the formats' names.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ordalo {

enum class AudioFormat : std::uint8_t {
  Mp3,
  Flac,
  Ogg,  // .ogg, .oga, .spx: Vorbis, Speex or FLAC in Ogg
  Opus,
  Mp4,  // .m4a, .m4b, .mp4: AAC and ALAC
  Wma,  // .wma, .asf
  Ape,
  WavPack,
  Musepack,
  Aiff,  // .aif, .aiff, .aifc
  Wav,
  Dsf,
};

inline constexpr std::array<AudioFormat, 12> kAllAudioFormats = {
    AudioFormat::Mp3,      AudioFormat::Flac, AudioFormat::Ogg, AudioFormat::Opus,
    AudioFormat::Mp4,      AudioFormat::Wma,  AudioFormat::Ape, AudioFormat::WavPack,
    AudioFormat::Musepack, AudioFormat::Aiff, AudioFormat::Wav, AudioFormat::Dsf};

// The name a user gives a format by: "mp3", "flac", "ogg", "opus", "mp4", "wma", "ape", "wv",
// "mpc", "aiff", "wav", "dsf".
std::string_view AudioFormatName(AudioFormat format);

// The format a file's name gives by its extension, without regard to the case of its letters;
// none for any other name. A name that starts with "._" (the twin macOS writes beside a file on
// a disk without its metadata) is never a song of its own.
std::optional<AudioFormat> FormatOfName(std::string_view name);

// A set of formats.
class FormatSet {
 public:
  constexpr FormatSet() = default;
  static constexpr FormatSet Of(AudioFormat format) {
    FormatSet set;
    set.bits_ = Bit(format);
    return set;
  }
  static constexpr FormatSet All() {
    FormatSet set;
    for (const AudioFormat format : kAllAudioFormats) set.bits_ |= Bit(format);
    return set;
  }
  constexpr bool Has(AudioFormat format) const { return (bits_ & Bit(format)) != 0; }
  constexpr void Add(AudioFormat format) { bits_ |= Bit(format); }
  constexpr bool empty() const { return bits_ == 0; }
  friend constexpr bool operator==(FormatSet, FormatSet) = default;

 private:
  static constexpr std::uint32_t Bit(AudioFormat format) {
    return std::uint32_t{1} << static_cast<unsigned>(format);
  }
  std::uint32_t bits_ = 0;
};

// What a run sorts unless told otherwise: the MP3s, as always.
inline constexpr FormatSet kDefaultFormats = FormatSet::Of(AudioFormat::Mp3);

// "all", or formats' names separated by commas (blanks around them and letter case do not
// matter); none when a name is unknown or the list is empty.
std::optional<FormatSet> ParseFormatList(std::string_view list);
// The set's names separated by ", ", in the order of kAllAudioFormats.
std::string FormatListText(FormatSet formats);

// True when the file, told by its name, is of a format in the set.
inline bool IsSongOf(std::string_view name, FormatSet formats) {
  const std::optional<AudioFormat> format = FormatOfName(name);
  return format && formats.Has(*format);
}

}  // namespace ordalo
