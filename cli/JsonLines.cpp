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
    // The cast comes first because char may be signed: shifting a negative byte would give an
    // index outside kHex. The byte 0xFC becomes "fc".
    out += kHex[static_cast<unsigned char>(c) >> 4];
    out += kHex[static_cast<unsigned char>(c) & 0xF];
  }
  return out;
}

// One JSON object, its fields in the order they are added: {"key": value, ...}.
class JsonObject {
 public:
  // A value written as JSON already: a number, true, null, an object.
  JsonObject& Raw(std::string_view key, std::string_view json) {
    // A size of 1 means that only the opening brace is there, so the first field gets no comma.
    // The key is written without escaping and therefore has to be a plain name.
    out_.append(out_.size() == 1 ? "\"" : ", \"").append(key).append("\": ").append(json);
    return *this;
  }
  JsonObject& Text(std::string_view key, std::string_view text) {
    return Raw(key, JsonString(text));
  }
  JsonObject& Number(std::string_view key, long long number) {
    return Raw(key, std::to_string(number));
  }
  // A number, or null where there is none (less than 0).
  JsonObject& NumberOrNull(std::string_view key, long long number) {
    return number < 0 ? Raw(key, "null") : Number(key, number);
  }
  JsonObject& True(std::string_view key) { return Raw(key, "true"); }
  // "key": "name", and "keyBytes": "hex" when the name is not UTF-8.
  JsonObject& Name(std::string_view key, std::string_view name) {
    Text(key, name);
    // Text replaces bytes that are not UTF-8, so the name could not be recovered from it. The hex
    // holds the whole name, not just the bad bytes: "M", 0xFC, "ller" gives "4dfc6c6c6572".
    if (!IsUtf8(name)) Raw(std::string(key).append("Bytes"), '"' + HexBytes(name) + '"');
    return *this;
  }
  // The system's reason, or null.
  JsonObject& Reason(const std::error_code& reason) {
    return reason ? Text("reason", platform::ReasonText(reason)) : Raw("reason", "null");
  }
  // Returns a copy with the brace and leaves the object itself open.
  std::string Close() { return out_ + '}'; }

 private:
  std::string out_ = "{";
};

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
    // No valid character starts here. Each such byte yields one replacement character, and
    // stepping by one byte keeps the loop moving and finds the next valid character.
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
      // Other characters are copied whole, also those of several bytes, so the output stays UTF-8
      // and readable.
      out.append(text, i, length);
    }
    i += length;
  }
  return out += '"';
}

std::string FileJson(const FileReport& report, bool predicted) {
  JsonObject object;
  object.Name("file", ExtractFileName(report.path));
  // placeholder
  if (report.folder.empty())
    object.Raw("folder", "null");
  else
    object.Name("folder", report.folder);
  object.Text("outcome", WordsFor(report.outcome).name).Reason(report.reason);
  // The files that belong to a song that moved, each with what became of it.
  if (!report.companions.empty()) {
    std::string list = "[";
    for (const CompanionReport& companion : report.companions) {
      JsonObject item;
      item.Name("file", companion.name)
          .Text("outcome", WordsFor(companion.outcome).name)
          .Reason(companion.reason);
      // A size above 1 means that an entry follows the bracket already, so a comma is due.
      list += (list.size() > 1 ? ", " : "") + item.Close();
    }
    object.Raw("companions", list + ']');
  }
  // Written only when true: a line without the field is about a real run.
  if (predicted) object.True("predicted");
  return object.Close();
}

std::string SummaryJson(const RunCounts& counts) {
  JsonObject summary;
  summary.Number("files", counts.files)
      .Number("sorted", counts.sorted)
      .Number("notSorted", counts.notSorted);
  if (counts.gone > 0) summary.Number("gone", counts.gone);
  if (counts.predicted) summary.True("predicted");
  // Of 10 files with 6 sorted and 1 not sorted, 3 are untouched. The field appears only in an
  // interrupted run.
  if (counts.interrupted)
    summary.Number("untouched", counts.files - counts.sorted - counts.notSorted)
        .True("interrupted");
  // The unnamed object lives until the end of the statement, and Close returns a string of its
  // own, so nothing refers to it afterwards.
  return JsonObject().Raw("summary", summary.Close()).Close();
}

std::string DeclinedJson() {
  return JsonObject().True("declined").Close();
}

std::string UndoFileJson(const UndoReport& report, bool predicted) {
  JsonObject object;
  object.Name("file", report.file)
      .Name("folder", report.folder)
      .Text("outcome", WordsFor(report.outcome).name)
      .Reason(report.reason);
  if (predicted) object.True("predicted");
  return object.Close();
}

std::string UndoFolderJson(const UndoFolderReport& report, bool predicted) {
  JsonObject object;
  object.Name("folder", report.folder)
      .Text("outcome", WordsFor(report.outcome).name)
      .Reason(report.reason);
  if (predicted) object.True("predicted");
  return object.Close();
}

std::string UndoSummaryJson(const UndoResult& result, bool predicted, bool interrupted) {
  JsonObject summary;
  // The total is the sum of the four outcomes of files: 5 back, 1 in place, 2 stayed and 0 gone
  // make 8. Folders are counted apart.
  summary.Number("files", result.back + result.inPlace + result.stayed + result.gone)
      .Number("movedBack", result.back)
      .Number("inPlace", result.inPlace)
      .Number("stayed", result.stayed)
      .Number("gone", result.gone)
      .Number("foldersRemoved", result.foldersRemoved)
      .Number("foldersLeft", result.foldersLeft);
  // null says that no damage was found, which a reader can tell from a count of 0 in a damaged
  // journal.
  if (result.damaged)
    summary.Number("lostToDamage", result.lostToDamage);
  else
    summary.Raw("lostToDamage", "null");
  // Unlike the two fields after it, this one is written in both cases.
  summary.Raw("cutOff", result.cutOff ? "true" : "false");
  if (predicted) summary.True("predicted");
  if (interrupted) summary.True("interrupted");
  return JsonObject().Raw("summary", summary.Close()).Close();
}

std::string RunJson(const RunListing& run) {
  const Journal& journal = run.contents;
  // Both lists are indexed by the enum's number, so their order must follow the enums of the
  // journal's end and the undo's state. A new enumerator without a word here would read past the
  // end.
  constexpr const char* kEnds[] = {"cut-off", "finished", "stopped", "failed"};
  constexpr const char* kUndo[] = {"no", "started", "partly", "yes"};
  // npos stands for no damage; as -1 it becomes null through NumberOrNull, while damage at offset
  // 0 is still told as 0.
  const long long damagedAt =
      journal.damagedAt == std::string::npos ? -1 : static_cast<long long>(journal.damagedAt);
  JsonObject object;
  object.Name("journal", run.journal)
      .Text("time", RunTimeText(journal.header.time, "%Y-%m-%dT%H:%M:%SZ", false))
      .Name("directory", journal.header.directory)
      .Text("mode", journal.header.mode)
      .Text("version", journal.header.version)
      .Text("ended", kEnds[static_cast<int>(journal.end)])
      .NumberOrNull("moved", journal.moved)
      .Number("noted", static_cast<long long>(journal.moves.size()))
      .Text("takenBack", kUndo[static_cast<int>(run.undo.state)])
      .NumberOrNull("damagedAt", damagedAt);
  return JsonObject().Raw("run", object.Close()).Close();
}

std::string ErrorJson(std::string_view message, const std::error_code& reason, int status) {
  JsonObject error;
  // The status is repeated in the object, so a reader of the lines need not look at the exit
  // status.
  error.Text("message", message).Reason(reason).Number("status", status);
  return JsonObject().Raw("error", error.Close()).Close();
}

}  // namespace ordalo
