// SPDX-License-Identifier: MIT
// Hostile names on real files: the longest file names, bytes that are not UTF-8, control
// characters, dots, separators and blanks, in file names and in tag fields. Each either
// gives a folder directly inside the chosen directory or leaves the file where it is.
#include <gtest/gtest.h>

#include "SortSandbox.h"

using namespace testing_files;
using namespace std::string_literals;

namespace {

struct NameCase {
  const char* what;
  std::string text;    // the file name, or the bytes of the tag field
  std::string folder;  // where the file goes; empty when it stays and counts as not sorted
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.what;
}

std::string CaseName(const testing::TestParamInfo<NameCase>& info) {
  return Identifier(info.param.what);
}

class HostileName : public SortSandbox {
 protected:
  // Sorts one file beside an ordinary one and checks where it went.
  void Expect(SortMode mode, const std::string& fileName, const std::string& folder) {
    Mp3("Toto - Africa.mp3", "Toto", "Toto");
    auto fe = FrontEnd(mode);
    const RunResult outcome = RunChecked(fe);
    EXPECT_EQ(outcome.fileCount, 2);
    EXPECT_EQ(outcome.notSortedCount, folder.empty() ? 1 : 0);
    if (folder.empty()) {
      EXPECT_TRUE(fs::exists(music / Utf8Path(fileName)));
    } else {
      EXPECT_TRUE(fs::exists(music / Utf8Path(folder) / Utf8Path(fileName)))
          << "expected in \"" << folder << "\"";
    }
    EXPECT_TRUE(fs::exists(music / "Toto" / "Toto - Africa.mp3"));
  }
};

class HostileFileName : public HostileName, public testing::WithParamInterface<NameCase> {};

TEST_P(HostileFileName, GivesAFolderInsideOrStays) {
  WriteMp3(music / Utf8Path(GetParam().text), 300);
  Expect(SortMode::FileName, GetParam().text, GetParam().folder);
}

const std::string kLongest = std::string(1, 'a') + std::string(246, 'b') + " - x.mp3";  // 255 bytes

INSTANTIATE_TEST_SUITE_P(
    Names, HostileFileName,
    testing::Values(
#ifndef _WIN32  // Windows names are Unicode without control characters, and "\" separates
                // The tests' std::filesystem stops at 260 characters on Windows: paths
                // longer than that have a test of their own, through the seam.
        NameCase{"255 bytes", kLongest, std::string(1, 'A') + std::string(246, 'b')},
        NameCase{"Latin-1 byte, not UTF-8", "\xE4rzte - live.mp3", "\xE4rzte"},
        NameCase{"0xFF bytes", "\xFF\xFF - x.mp3", "\xFF\xFF"},
        NameCase{"newline", "Ab\nba - x.mp3", "Abba"},
        NameCase{"carriage return at the end", "Abba\r - x.mp3", "Abba"},
        NameCase{"escape sequence",
                 "\x1B[2J\x1B]0;x\x07"
                 "ab - x.mp3",
                 "[2J]0;xab"},
        NameCase{"tab only", "\t - x.mp3", ""}, NameCase{"backslash", "\\ - x.mp3", "\\"},
        NameCase{"backslash between words", "ac\\dc - x.mp3", "Ac\\Dc"},
#endif
        // A device name is a folder name only where Windows does not read it.
        NameCase{"device name", "con - x.mp3", kWindows ? "" : "Con"},
        NameCase{"device name in lower case", "nul - x.mp3", kWindows ? "" : "Nul"},
        NameCase{"device name with a number", "LPT1  - x.mp3", kWindows ? "" : "LPT1"},
        NameCase{"longer than a device name", "Console - x.mp3", "Console"},
        NameCase{"umlaut", "\xC3\xA4rzte - live.mp3", "\xC3\x84rzte"},
        NameCase{"one dot", ". - x.mp3", ""}, NameCase{"two dots", ".. - x.mp3", ""},
        NameCase{"only dots", "..... - x.mp3", ""}, NameCase{"dots and blanks", ". . - x.mp3", ""},
        NameCase{"dots at the end", "R.E.M. - x.mp3", "R.E.M"},
        NameCase{"leading blanks", "  lead - x.mp3", "  Lead"},
        NameCase{"leading dot", ".hidden - x.mp3", ".hidden"}),
    CaseName);

class HostileTag : public HostileName,
                   public testing::WithParamInterface<std::tuple<NameCase, SortMode>> {};

TEST_P(HostileTag, GivesAFolderInsideOrStays) {
  const auto& [c, mode] = GetParam();
  Id3v1 tag{.title = "t", .artist = c.text, .album = c.text, .pad = ' '};
  WriteMp3(music / "x.mp3", 300, &tag);
  Expect(mode, "x.mp3", c.folder);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, HostileTag,
    testing::Combine(
        testing::Values(
            NameCase{"control characters",
                     "\x01\x02"
                     "ctl",
                     "Ctl"},
            NameCase{"newline inside", "a\nb", "Ab"},
            NameCase{"terminal title and clear", "\x1B]0;HACKED\x07\x1B[2J", "]0;HACKED[2J"},
            NameCase{"low bytes of Cyrillic code points",
                     "\x1C"
                     "8E08; \x1A@C3",
                     "8E08; @C3"},
            NameCase{"UTF-8 cut at 29 bytes and a zero",
                     "\xD0\x90\xD0\xBB\xD0\xBB\xD0\xB0 \xD0\x9F\xD1\x83\xD0\xB3\xD0"
                     "\xB0\xD1\x87\xD0\xB5\xD0\xB2\xD0\xB0 \xD0\x90\xD0"s +
                         '\0',
                     "\xD0\x90\xD0\xBB\xD0\xBB\xD0\xB0 \xD0\x9F\xD1\x83\xD0\xB3\xD0"
                     "\xB0\xD1\x87\xD0\xB5\xD0\xB2\xD0\xB0 \xD0\x90"},
            NameCase{"device name", "aux", kWindows ? "" : "Aux"},
            NameCase{"device name with an extension", "com1.mp3", kWindows ? "" : "Com1.mp3"},
            NameCase{"device name and blanks", "PRN  ", kWindows ? "" : "PRN"},
            // ÿ in the code page; its capital is Ÿ.
            NameCase{"0xFF bytes", "\xFF\xFF\xFF", "\xC5\xB8\xC3\xBF\xC3\xBF"},
            NameCase{"30 bytes of 0xFF", std::string(30, '\xFF'),
                     [] {
                       std::string s = "\xC5\xB8";
                       for (int i = 1; i < 30; ++i) s += "\xC3\xBF";
                       return s;
                     }()},
            NameCase{"only dots", "....", ""}, NameCase{"two dots", "..", ""},
            NameCase{"slash", "/", ""}, NameCase{"slashes and dots", "/../..", ""},
            NameCase{"dots slash word", "../x", "..x"}, NameCase{"backslash", "\\", ""},
            NameCase{"leading blanks", "  lead", "  Lead"}, NameCase{"blank dot blank", " . ", ""},
            NameCase{"only zeros", std::string(30, '\0'), ""},
            NameCase{"zero and slash inside", "a\0/b"s, "Ab"},
            NameCase{"no-break space at the end", "Abba\xA0", "Abba\xC2\xA0"},
            NameCase{"slash between words", "AC/DC", "ACDC"},
            NameCase{"code page 1252 umlaut", "Die \xC4rzte", "Die \xC3\x84rzte"},
            NameCase{"UTF-8 umlaut", "die \xC3\xA4rzte", "Die \xC3\x84rzte"},
            NameCase{"parent directories", "../../etc", "....etc"},
            NameCase{"dots at the end", "R.E.M.", "R.E.M"}),
        testing::Values(SortMode::Artist, SortMode::Album)),
    [](const auto& info) {
      return Identifier(std::get<0>(info.param).what) + "_" + ModeName(std::get<1>(info.param));
    });

}  // namespace
