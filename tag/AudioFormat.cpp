// SPDX-License-Identifier: MIT
#include "AudioFormat.h"

namespace ordalo {

namespace {

// Turns file names and user-written lists into formats, and formats back into names. FormatOfName
// looks a name's extension up in kExtensions, while ParseFormatList and FormatListText both go
// through AudioFormatName. The list that FormatListText writes is therefore one that
// ParseFormatList reads back, except for an empty set, whose empty text is refused.
struct Extension {
  std::string_view text;  // in lower case, with its dot
  AudioFormat format;
};

// The array's size has to follow its rows: a spare entry would have an empty text, which matches
// no name because an extension holds at least its dot.
constexpr std::array<Extension, 19> kExtensions = {{
    {".mp3", AudioFormat::Mp3},    {".flac", AudioFormat::Flac},    {".ogg", AudioFormat::Ogg},
    {".oga", AudioFormat::Ogg},    {".spx", AudioFormat::Ogg},      {".opus", AudioFormat::Opus},
    {".m4a", AudioFormat::Mp4},    {".m4b", AudioFormat::Mp4},      {".mp4", AudioFormat::Mp4},
    {".wma", AudioFormat::Wma},    {".asf", AudioFormat::Wma},      {".ape", AudioFormat::Ape},
    {".wv", AudioFormat::WavPack}, {".mpc", AudioFormat::Musepack}, {".aif", AudioFormat::Aiff},
    {".aiff", AudioFormat::Aiff},  {".aifc", AudioFormat::Aiff},    {".wav", AudioFormat::Wav},
    {".dsf", AudioFormat::Dsf},
}};

// Folds ASCII letters alone, whatever the locale; the bytes of a UTF-8 character pass through
// unchanged.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualInCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string_view AudioFormatName(AudioFormat format) {
  switch (format) {
    case AudioFormat::Mp3:
      return "mp3";
    case AudioFormat::Flac:
      return "flac";
    case AudioFormat::Ogg:
      return "ogg";
    case AudioFormat::Opus:
      return "opus";
    case AudioFormat::Mp4:
      return "mp4";
    case AudioFormat::Wma:
      return "wma";
    case AudioFormat::Ape:
      return "ape";
    case AudioFormat::WavPack:
      return "wv";
    case AudioFormat::Musepack:
      return "mpc";
    case AudioFormat::Aiff:
      return "aiff";
    case AudioFormat::Wav:
      return "wav";
    case AudioFormat::Dsf:
      return "dsf";
  }
  return {};
}

std::optional<AudioFormat> FormatOfName(std::string_view name) {
  if (name.starts_with("._")) return std::nullopt;
  // The last dot decides: "a.mp3.FLAC" gives ".FLAC" and so Flac, "song." gives "." and matches
  // nothing, and a bare ".mp3" counts as Mp3.
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view extension = name.substr(dot);
  for (const Extension& known : kExtensions)
    if (EqualInCase(extension, known.text)) return known.format;
  return std::nullopt;
}

std::optional<FormatSet> ParseFormatList(std::string_view list) {
  // Holds just for "all" on its own; in "mp3, all" it is looked up as a format's name and the list
  // is refused.
  if (EqualInCase(Trimmed(list), "all")) return FormatSet::All();
  FormatSet formats;
  for (;;) {
    const auto comma = list.find(',');
    // For the last name `comma` is npos, and substr then takes all that remains.
    const std::string_view name = Trimmed(list.substr(0, comma));
    bool known = false;
    for (const AudioFormat format : kAllAudioFormats) {
      if (EqualInCase(name, AudioFormatName(format))) {
        formats.Add(format);
        known = true;
      }
    }
    // One bad name refuses the whole list. An empty one does too: "mp3," leaves "" after its
    // comma, which equals no format's name. A repeated name is harmless, as Add sets the same bit
    // again.
    if (!known) return std::nullopt;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return formats;
}

std::string FormatListText(FormatSet formats) {
  std::string out;
  for (const AudioFormat format : kAllAudioFormats) {
    if (!formats.Has(format)) continue;
    if (!out.empty()) out += ", ";
    out += AudioFormatName(format);
  }
  return out;
}

}  // namespace ordalo
