// SPDX-License-Identifier: MIT
#include "JsonLines.h"

#include "Language.h"
#include "Outcomes.h"
#include "PathRules.h"
#include "PlainText.h"

namespace ordalo {

namespace {

using platform::ControlCharacterLength;
using platform::IsUtf8;
using platform::Utf8CharacterLength;

constexpr char kHex[] = "0123456789abcdef";

std::string HexBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    out += kHex[static_cast<unsigned char>(c) >> 4];
    out += kHex[static_cast<unsigned char>(c) & 0xF];
  }
  return out;
}

std::string JsonReason(const std::error_code& reason) {
  return reason ? JsonString(platform::ReasonText(reason)) : "null";
}

// "key": "name", and "keyBytes": "hex" when the name is not UTF-8.
std::string NameFields(const char* key, std::string_view name) {
  std::string out = std::string("\"") + key + "\": " + JsonString(name);
  if (!IsUtf8(name)) out += std::string(", \"") + key + "Bytes\": \"" + HexBytes(name) + '"';
  return out;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  const auto escape = [&](unsigned code) {
    out += "\\u00";
    out += kHex[code >> 4];
    out += kHex[code & 0xF];
  };
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8CharacterLength(text.substr(i));
    const auto b = static_cast<unsigned char>(text[i]);
    if (length == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    if (b == '"' || b == '\\') {
      out += '\\';
      out += text[i];
    } else if (const std::size_t control = ControlCharacterLength(text.substr(i))) {
      // U+0000 to U+001F and U+007F are one byte, U+0080 to U+009F two: 0xC2, then the code.
      escape(static_cast<unsigned char>(text[i + control - 1]));
    } else {
      out.append(text, i, length);
    }
    i += length;
  }
  return out += '"';
}

std::string FileJson(const FileReport& report, bool predicted) {
  std::string out = "{";
  out += NameFields("file", ExtractFileName(report.path));
  out += ", ";
  out += report.folder.empty() ? "\"folder\": null" : NameFields("folder", report.folder);
  out += ", \"outcome\": \"";
  out += WordsFor(report.outcome).name;
  out += "\", \"reason\": ";
  out += JsonReason(report.reason);
  if (!report.companions.empty()) {
    out += ", \"companions\": [";
    for (const CompanionReport& companion : report.companions) {
      if (out.back() != '[') out += ", ";
      out += '{' + NameFields("file", companion.name) + ", \"outcome\": \"" +
             WordsFor(companion.outcome).name + "\", \"reason\": " + JsonReason(companion.reason) +
             '}';
    }
    out += ']';
  }
  if (predicted) out += ", \"predicted\": true";
  out += '}';
  return out;
}

std::string SummaryJson(const RunCounts& counts) {
  std::string out = "{\"summary\": {\"files\": " + std::to_string(counts.files) +
                    ", \"sorted\": " + std::to_string(counts.sorted) +
                    ", \"notSorted\": " + std::to_string(counts.notSorted);
  if (counts.predicted) out += ", \"predicted\": true";
  if (counts.interrupted)
    out += ", \"untouched\": " + std::to_string(counts.files - counts.sorted - counts.notSorted) +
           ", \"interrupted\": true";
  return out + "}}";
}

std::string DeclinedJson() {
  return "{\"declined\": true}";
}

std::string UndoFileJson(const UndoReport& report, bool predicted) {
  return "{" + NameFields("file", report.file) + ", " + NameFields("folder", report.folder) +
         ", \"outcome\": \"" + WordsFor(report.outcome).name +
         "\", \"reason\": " + JsonReason(report.reason) +
         (predicted ? ", \"predicted\": true}" : "}");
}

std::string UndoSummaryJson(const UndoResult& result, bool predicted, bool interrupted) {
  const int files = result.back + result.inPlace + result.stayed;
  std::string out = "{\"summary\": {\"files\": " + std::to_string(files) +
                    ", \"movedBack\": " + std::to_string(result.back) +
                    ", \"inPlace\": " + std::to_string(result.inPlace) +
                    ", \"stayed\": " + std::to_string(result.stayed) +
                    ", \"foldersRemoved\": " + std::to_string(result.foldersRemoved);
  if (predicted) out += ", \"predicted\": true";
  if (interrupted) out += ", \"interrupted\": true";
  return out + "}}";
}

std::string RunJson(const RunListing& run) {
  const Journal& journal = run.contents;
  const std::string when = RunTimeText(journal.header.time, "%Y-%m-%dT%H:%M:%SZ", false);
  constexpr const char* kEnds[] = {"cut-off", "finished", "stopped", "failed"};
  constexpr const char* kUndo[] = {"no", "started", "partly", "yes"};
  const auto number = [](long long n) { return n < 0 ? std::string("null") : std::to_string(n); };
  return "{\"run\": {" + NameFields("journal", run.journal) + ", \"time\": \"" + when + "\", " +
         NameFields("directory", journal.header.directory) +
         ", \"mode\": " + JsonString(journal.header.mode) +
         ", \"version\": " + JsonString(journal.header.version) + ", \"ended\": \"" +
         kEnds[static_cast<int>(journal.end)] + "\", \"moved\": " + number(journal.moved) +
         ", \"noted\": " + std::to_string(journal.moves.size()) + ", \"takenBack\": \"" +
         kUndo[static_cast<int>(run.undo.state)] + "\", \"damagedAt\": " +
         (journal.damagedAt == std::string::npos ? std::string("null")
                                                 : std::to_string(journal.damagedAt)) +
         "}}";
}

std::string ErrorJson(std::string_view message, const std::error_code& reason, int status) {
  return "{\"error\": {\"message\": " + JsonString(message) +
         ", \"reason\": " + JsonReason(reason) + ", \"status\": " + std::to_string(status) + "}}";
}

}  // namespace ordalo
