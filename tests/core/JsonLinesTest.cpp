// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "JsonLines.h"
#include "Language.h"
#include "PathRules.h"

using namespace ordalo;
using namespace std::string_literals;

// Whatever bytes a name holds, the string is valid JSON in UTF-8: quotes and backslashes
// escaped, every control character as \u00XX, every byte that is no UTF-8 as U+FFFD.
TEST(JsonString, EscapesByJsonsRulesAndReplacesBytesThatAreNoUtf8) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", R"("")"},
      {"Abba - Waterloo.mp3", R"("Abba - Waterloo.mp3")"},
      {R"(say "hi" \ C:\Musik / AC/DC)", R"("say \"hi\" \\ C:\\Musik / AC/DC")"},
      {"\0"s, R"("\u0000")"},
      {"a\tb\nc\r\x1B[2J\x1F\x7F", R"("a\u0009b\u000ac\u000d\u001b[2J\u001f\u007f")"},
      {"\xC2\x80-\xC2\x9F", R"("\u0080-\u009f")"},  // U+0080 and U+009F
      {"Bj\xC3\xB6rk \xC2\xA0\xE2\x82\xAC \xF0\x9F\x8E\xB5",
       "\"Bj\xC3\xB6rk \xC2\xA0\xE2\x82\xAC \xF0\x9F\x8E\xB5\""},  // U+00A0 on: as it is
      {"\xE4rzte", R"("\ufffdrzte")"},                             // code page 1252
      {"\xFF\xC3", R"("\ufffd\ufffd")"},                           // never UTF-8; cut off
      {"\xC0\xA2", R"("\ufffd\ufffd")"},            // an overlong quote stays no quote
      {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},  // a surrogate
      {"\xC3\"", R"("\ufffd\"")"},                  // the quote after a cut character
  };
  for (const auto& [text, json] : cases)
    EXPECT_EQ(JsonString(text), json) << testing::PrintToString(text);
}

TEST(FileJson, TellsTheOutcomeWithTheNamesAndTheSystemsReason) {
  const std::string dir = "/music"s + kPathSeparator;
  struct Case {
    FileReport report;
    std::string json;
  };
  const std::vector<Case> cases = {
      {{dir + "Abba - Waterloo.mp3", "Abba", FileOutcome::Moved, {}},
       R"({"file": "Abba - Waterloo.mp3", "folder": "Abba", "outcome": "moved", "reason": null})"},
      {{dir + "Solo.mp3", "", FileOutcome::NoFolderName, {}},
       R"({"file": "Solo.mp3", "folder": null, "outcome": "no-name", "reason": null})"},
      {{dir + "Link - x.mp3", "Link", FileOutcome::RelativeLink, {}},
       R"({"file": "Link - x.mp3", "folder": "Link", "outcome": "relative-link", "reason": null})"},
      {{dir + "A - x.mp3", "A", FileOutcome::TargetExists, {}},
       R"({"file": "A - x.mp3", "folder": "A", "outcome": "target-exists", "reason": null})"},
      {{dir + "B - x.mp3", "B", FileOutcome::FolderBlocked,
        std::make_error_code(std::errc::not_a_directory)},
       R"({"file": "B - x.mp3", "folder": "B", "outcome": "folder-blocked", "reason": )" +
           JsonString(platform::ReasonText(std::make_error_code(std::errc::not_a_directory))) +
           "}"},
      {{dir + "C - x.mp3", "C", FileOutcome::MoveFailed,
        std::make_error_code(std::errc::no_space_on_device)},
       R"({"file": "C - x.mp3", "folder": "C", "outcome": "move-failed", "reason": )" +
           JsonString(platform::ReasonText(std::make_error_code(std::errc::no_space_on_device))) +
           "}"},
      // A name that is no UTF-8 also comes as its bytes, so that a script can find the file.
      {{dir + "\xE4rzte - x.mp3", "\xC4rzte", FileOutcome::Moved, {}},
       R"({"file": "\ufffdrzte - x.mp3", "fileBytes": "e4727a7465202d20782e6d7033", )"
       R"("folder": "\ufffdrzte", "folderBytes": "c4727a7465", "outcome": "moved", "reason": null})"},
      // The files that belong to a song come with it, each with what became of it.
      {{dir + "D - x.flac",
        "D",
        FileOutcome::Moved,
        {},
        {{"D - x.lrc", FileOutcome::Moved, {}},
         {"._D - x.flac", FileOutcome::TargetExists, {}},
         {"D - x.\xFF.cue", FileOutcome::InUse, {}}}},
       R"({"file": "D - x.flac", "folder": "D", "outcome": "moved", "reason": null, )"
       R"("companions": [{"file": "D - x.lrc", "outcome": "moved", "reason": null}, )"
       R"({"file": "._D - x.flac", "outcome": "target-exists", "reason": null}, )"
       R"({"file": "D - x.\ufffd.cue", "fileBytes": "44202d20782eff2e637565", )"
       R"("outcome": "in-use", "reason": null}]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileJson(c.report), c.json) << c.report.path;
  // A dry run's objects say that they are predictions.
  EXPECT_EQ(FileJson(cases[0].report, true),
            R"({"file": "Abba - Waterloo.mp3", "folder": "Abba", "outcome": "moved", )"
            R"("reason": null, "predicted": true})");
}

// A script tells a real run, a dry run and an interrupted one apart by the summary alone.
TEST(SummaryJson, CountsTheSortedAndTheOthersAndSaysWhatKindOfRunItWas) {
  const std::vector<std::pair<RunCounts, std::string>> cases = {
      {{3, 2, 1}, R"({"summary": {"files": 3, "sorted": 2, "notSorted": 1}})"},
      {{0, 0, 0}, R"({"summary": {"files": 0, "sorted": 0, "notSorted": 0}})"},
      {{3, 2, 1, true},
       R"({"summary": {"files": 3, "sorted": 2, "notSorted": 1, "predicted": true}})"},
      {{20, 5, 1, false, true},
       R"({"summary": {"files": 20, "sorted": 5, "notSorted": 1, "untouched": 14, )"
       R"("interrupted": true}})"},
  };
  for (const auto& [counts, json] : cases) EXPECT_EQ(SummaryJson(counts), json);
  EXPECT_EQ(DeclinedJson(), R"({"declined": true})");
}

TEST(ErrorJson, CarriesTheMessageTheReasonAndTheExitStatus) {
  EXPECT_EQ(ErrorJson("abgebrochen", {}, 130),
            R"({"error": {"message": "abgebrochen", "reason": null, "status": 130}})");
  const auto denied = std::make_error_code(std::errc::permission_denied);
  EXPECT_EQ(ErrorJson("Datei \"x\"\n", denied, 1),
            R"({"error": {"message": "Datei \"x\"\u000a", "reason": )" +
                JsonString(platform::ReasonText(denied)) + R"(, "status": 1}})");
}
