// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "NamingRules.h"
#include "PathRules.h"
#include "PlainText.h"
#include "TestFiles.h"

using namespace ordalo;
using platform::Utf8CharacterLength;
using testing_files::kWindows;

namespace {

struct TextCase {
  std::string input;
  std::string expected;
};

void ExpectAll(const std::vector<TextCase>& cases,
               const std::function<std::string(const std::string&)>& rule, const char* ruleName) {
  for (const auto& c : cases)
    EXPECT_EQ(rule(c.input), c.expected) << ruleName << "(\"" << c.input << "\")";
}

}  // namespace

// Word starts stay where they were (after a blank or a backslash); the first letter of each
// takes Unicode's title case in every script, the same on Linux (utf8proc) and on Windows.
TEST(CapitalizeWords, RaisesEachWordsFirstLetterByUnicodesTitleCase) {
  ExpectAll(
      {{"", ""},
       {"abba", "Abba"},
       {"the beatles", "The Beatles"},
       {"mc-donald", "Mc-donald"},
       {"dEUS", "DEUS"},
       {"c:\\musik\\abba", "C:\\Musik\\Abba"},
       {"a  b", "A  B"},
       {" x", " X"},
       {"1st z", "1st Z"},
       {"ärzte", "Ärzte"},
       {"über alles", "Über Alles"},
       {"élan vital", "Élan Vital"},
       {"ärzte live", "Ärzte Live"},
       {"a\xCC\x88rzte", "A\xCC\x88rzte"},  // decomposed: the letter before the mark
       {"ǆemal ǳ", "ǅemal ǲ"},              // digraphs take their title form
       {"ǄEMAL", "ǅEMAL"},
       {"ß straße", "ß Straße"},  // the title case of ß would be two letters
       {"ı i", "I I"},            // dotless and dotted i alike
       {"ſtern", "Stern"},        // long s
       {"ωδή άλμπουμ ς", "Ωδή Άλμπουμ Σ"},
       {"жанна агузарова", "Жанна Агузарова"},
       {"երգ", "Երգ"},          // Armenian
       {"ქართული", "ქართული"},  // Georgian starts no word with a capital
       {"𐐨𐐯", "𐐀𐐯"},            // Deseret, beyond 16 bits
       {"東京 42", "東京 42"},
       {"\xE4rzte live", "\xE4rzte Live"},  // a byte that is no UTF-8 stays as it is
       {"\xC3", "\xC3"}},
      [](const std::string& s) { return CapitalizeWords(s); }, "CapitalizeWords");
}

TEST(CleanTagName, RemovesForbiddenCharactersZerosAndControlsEverywhere) {
  using namespace std::string_literals;
  ExpectAll(
      {{"AC/DC", "ACDC"},
       {"\x1B]0;HACKED\x07\x1B[2J", "]0;HACKED[2J"},  // retitles and clears a terminal
       {"a\tb\nc\rd\x7F\x1F", "abcd"},
       {"\x1C"
        "8E08; \x1A@C3",
        "8E08; @C3"},  // low bytes of Cyrillic code points
       {":?:?", ""},
       {"a\\b:c*d?e\"f<g>h|i", "abcdefghi"},
       {"Abba  \0\0\0"s, "Abba  "},  // the blanks before the zeros stay
       {"Ab\0ba/\0:x"s, "Abbax"},    // also what stands after a zero
       {"  lead", "  lead"},
       {"\0\0\0"s, ""},
       {"A\xC2\x85"
        "B\xC2\x9B"
        "2J\xC2\x80",
        "AB2J"},  // C1: U+0085, U+009B, U+0080
       {"A\xC2\xA0"
        "B",
        "A\xC2\xA0"
        "B"},  // U+00A0 is none
       {"\xC2\xC2\x8B\x8B"
        "x",
        "x"}},  // no UTF-8: bytes that meet as C1 once one went
      [](const std::string& s) { return CleanTagName(s); }, "CleanTagName");
}

TEST(FileNameKey, TakesTheFileNameBeforeTheFirstDash) {
  struct Case {
    std::string path;
    bool capitalise;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"/m/Abba - Waterloo.mp3", false, "Abba"},
      {"/m/Abba- Waterloo.mp3", false, "Abba"},
      {"/m/Abba -Waterloo.mp3", false, "Abba"},
      {"/m/abba - waterloo.mp3", true, "Abba"},
      {"/m/abba - waterloo.mp3", false, "abba"},
      {"/m/the beatles - help.mp3", true, "The Beatles"},
      {"/m/Waterloo.mp3", true, ""},                 // no dash
      {"/m/- Waterloo.mp3", true, ""},               // nothing before the dash
      {"/m/   - Waterloo.mp3", true, ""},            // only blanks before the dash
      {"/m/X - one letter.mp3", true, "X"},          // one letter is a name
      {"/Hoer-Spiele/Abba - W.mp3", false, "Abba"},  // a dash in the directory is ignored
      {"/Hoer-Spiele/Waterloo.mp3", false, ""},
      {"/musik/abba - w.mp3", true, "Abba"},  // the directory keeps its case
      {"Abba - W.mp3", false, "Abba"},
      {"/m/A-B-C.mp3", false, "A"},
      // "\\" separates the parts of a path on Windows only; elsewhere it is part of a name.
      {"C:\\Hoer-Spiele\\Abba - W.mp3", false, kWindows ? "Abba" : "C:\\Hoer"},
      {"/m/Ab\nba - W.mp3", false, "Abba"},  // control characters are left out,
      {"/m/\tabba - W.mp3", true, "Abba"},   // before the words are capitalised
      {"/m/\t\r - W.mp3", true, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileNameKey(c.path, c.capitalise), c.expected)
        << c.path << " capitalise=" << c.capitalise;
}

TEST(DiskFolderName, DropsTrailingBlanksAndDotsAndRefusesEscapes) {
  using namespace std::string_literals;
  ExpectAll(
      {{"Abba", "Abba"},
       {"Abba. . ", "Abba"},
       {" Abba", " Abba"},
       {".", ""},
       {"..", ""},
       {"...", ""},
       {"   ", ""},
       {".hidden", ".hidden"},
       {"a/b", ""},
       {"a\0b"s, ""},
       {"R.E.M.", "R.E.M"},
       {"Bjo\xCC\x88rk", "Bj\xC3\xB6rk"},  // decomposed becomes composed
       // Bytes that are not UTF-8 stay as they are where names are bytes; Windows names are
       // Unicode.
       {"\xE4rzte", kWindows ? "" : "\xE4rzte"},
       // What Windows cannot hold: reserved device names in any case, with an extension or
       // blanks after them, control characters and the characters it keeps for paths.
       {"CON", kWindows ? "" : "CON"},
       {"nul.txt", kWindows ? "" : "nul.txt"},
       {"Con ", kWindows ? "" : "Con"},
       {"Aux .mp3", kWindows ? "" : "Aux .mp3"},
       {"prn.a.b", kWindows ? "" : "prn.a.b"},
       {"COM1", kWindows ? "" : "COM1"},
       {"lpt9.x", kWindows ? "" : "lpt9.x"},
       {"COM\xC2\xB9", kWindows ? "" : "COM\xC2\xB9"},  // COM with a superscript one
       {"COM10", "COM10"},
       {"CONSOLE", "CONSOLE"},
       {"NULL.txt", "NULL.txt"},
       {"a\x01"
        "b",
        kWindows ? ""
                 : "a\x01"
                   "b"},
       {"a\tb", kWindows ? "" : "a\tb"},
       {"a<b>c", kWindows ? "" : "a<b>c"},
       {"a\\b", kWindows ? "" : "a\\b"},
       {std::string(255, 'x'), std::string(255, 'x')}},
      [](const std::string& s) { return DiskFolderName(s); }, "DiskFolderName");
}

// Windows' device names, as a text rule that holds on every system.
TEST(IsWindowsDeviceName, KnowsEveryDeviceInAnyCaseWithOrWithoutAnExtension) {
  for (const char* device :
       {"CON", "con", "Prn", "AUX", "nul", "NUL.txt", "Con ", "Aux .mp3", "prn.a.b", "COM0", "com9",
        "LPT1", "lpt9.x", "COM\xC2\xB9", "LPT\xC2\xB3"})
    EXPECT_TRUE(IsWindowsDeviceName(device)) << device;
  for (const char* other : {"CONSOLE", "COM10", "COM", "LPT", "NULL.txt", " CON", "Abba", "",
                            "COMa", "COM\xC2\xB4", "xCON"})
    EXPECT_FALSE(IsWindowsDeviceName(other)) << other;
}

// A name only Windows' devices refuse is given back, so that a file can be told why it stays;
// a name refused for another reason is not.
TEST(DiskFolderName, GivesBackTheNameADeviceHoldsOnWindows) {
  struct Case {
    std::string text;
    std::string device;  // on Windows
  };
  for (const Case& c : {Case{"CON", "CON"}, Case{"Con ", "Con"}, Case{"nul.txt", "nul.txt"},
                        Case{"a<b", ""}, Case{"Abba", ""}, Case{"..", ""}}) {
    std::string device;
    DiskFolderName(c.text, &device);
    EXPECT_EQ(device, kWindows ? c.device : "") << c.text;
  }
  std::string first = "NUL";
  DiskFolderName("CON", &first);
  EXPECT_EQ(first, "NUL") << "the first name refused stays";
  TagFields tags;
  tags.id3v2.artist = "con";
  tags.id3v1Artist = "Abba";
  std::string device;
  EXPECT_EQ(TagModeFolderName(SortMode::Artist, tags, true, &device), kWindows ? "Abba" : "Con");
  tags.id3v1Artist = "";
  device.clear();
  EXPECT_EQ(TagModeFolderName(SortMode::Artist, tags, true, &device), kWindows ? "" : "Con");
  EXPECT_EQ(device, kWindows ? "Con" : "");
}

TEST(DiskFolderName, CutsAt255BytesBeforeACharacterThatWouldNotFitWhole) {
  const std::string a(250, 'a');
  ExpectAll(
      {{a + "bbbbb", a + "bbbbb"},
       {a + "bbbbbb", a + "bbbbb"},
       {a + "bbbb\xC3\xA4", a + "bbbb"},        // 2 bytes, 1 fits
       {a + "bbb\xC3\xA4", a + "bbb\xC3\xA4"},  // 2 bytes, both fit
       {a + "bbb\xE2\x82\xAC", a + "bbb"},      // 3 bytes, 2 fit
       {a + "bb\xF0\x9D\x84\x9E", a + "bb"},    // 4 bytes, 3 fit
       {a + ". . .xyz", a},                     // blanks and dots at the cut are dropped again
       {std::string(300, '.'), ""}},            // and nothing may be left
      [](const std::string& s) { return DiskFolderName(s); }, "DiskFolderName");
}

TEST(TagTextToUtf8, ConvertsCodePage1252UnlessAlreadyUtf8) {
  ExpectAll(
      {{"Die \xC4rzte", "Die \xC3\x84rzte"},
       {"Die \xC3\x84rzte", "Die \xC3\x84rzte"},  // valid UTF-8 stays
       {"plain", "plain"},
       {"\x80 \x9F \xFF", "\xE2\x82\xAC \xC5\xB8 \xC3\xBF"},
       {"\x81", "\xC2\x81"},                               // undefined in 1252
       {"\xC3", "\xC3\x83"},                               // a cut sequence is 1252
       {"Die \xC4", "Die \xC3\x84"},                       // so is 1252 ending in a lead byte
       {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                   // overlong: not UTF-8
       {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}},  // surrogate: not UTF-8
      [](const std::string& s) { return TagTextToUtf8(s); }, "TagTextToUtf8");
}

// Each boundary of UTF-8: the shortest and longest form of each length, and each way a byte
// sequence fails to be one character. Only the text's start counts; a character that only lacks
// bytes at the text's end is told apart from one that is wrong.
TEST(Utf8CharacterLength, TellsAValidCharacterFromEveryKindOfInvalidByte) {
  struct Case {
    std::string text;
    std::size_t length;
    bool incomplete = false;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"a\xFF", 1},
      {std::string(1, '\0'), 1},
      {"\x7F", 1},
      {"\xC2\x80", 2},          // U+0080
      {"\xDF\xBF", 2},          // U+07FF
      {"\xE0\xA0\x80", 3},      // U+0800
      {"\xED\x9F\xBF", 3},      // U+D7FF, just before the surrogates
      {"\xEE\x80\x80", 3},      // U+E000, just after them
      {"\xEF\xBF\xBF", 3},      // U+FFFF
      {"\xF0\x90\x80\x80", 4},  // U+10000
      {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
      {"\x80", 0},              // a continuation byte on its own
      {"\xFF", 0},              // never in UTF-8
      {"\xC0\xAF", 0},          // overlong "/"
      {"\xC1\xBF", 0},          // overlong
      {"\xE0\x9F\xBF", 0},      // overlong
      {"\xF0\x8F\xBF\xBF", 0},  // overlong
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xED\xBF\xBF", 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
      {"\xF5\x80\x80\x80", 0},  // beyond U+10FFFF
      {"\xC3", 0, true},        // cut off
      {"\xE2\x82", 0, true},    // cut off
      {"\xF0\x90", 0, true},    // cut off
      {"\xE0\x9F", 0},          // overlong before it is cut off
      {"\xC3\x41", 0},          // no continuation byte
      {"\xE2\x82\xACrest", 3},  // the rest does not count
  };
  for (const Case& c : cases) {
    bool incomplete = !c.incomplete;
    EXPECT_EQ(Utf8CharacterLength(c.text, &incomplete), c.length) << testing::PrintToString(c.text);
    EXPECT_EQ(incomplete, c.incomplete) << testing::PrintToString(c.text);
  }
}

// Writers that put UTF-8 into the 30 bytes of an ID3v1 field cut it there, or at 29 bytes
// and a closing zero, also in the middle of a character.
TEST(TagTextToUtf8, UtfEightCutByTheFieldEndsBeforeTheCutCharacter) {
  const std::string kino = "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE";  // "Кино"
  ExpectAll(
      {{kino + "\xD0", kino},
       {kino + " \xE4\xB8", kino + " "},
       {kino + "\xF0\x9D\x84", kino},
       {kino + "\xD0\xBE", kino + "\xD0\xBE"},
       // Not UTF-8 before the cut either: all of it is code page 1252.
       {"\xE4 \xD0\x9A\xD0", "\xC3\xA4 \xC3\x90\xC5\xA1\xC3\x90"}},
      [](const std::string& s) { return TagTextToUtf8(s); }, "TagTextToUtf8");
}

TEST(TagFolderName, Id3v2TextKeepsTheSameRules) {
  using namespace std::string_literals;
  std::string longName;
  for (int i = 0; i < 150; ++i) longName += "\xC3\xA4";  // 300 bytes
  const std::string capitalised = "\xC3\x84" + longName.substr(2, 252);
  ExpectAll(
      {{"the beatles", "The Beatles"},
       {"AC/DC: live?", "ACDC Live"},
       {"\x1B]0;HACKED\x07\x1B[2J", "]0;HACKED[2J"},
       {"Bj\xC3\xB6rk", "Bj\xC3\xB6rk"},
       {"..", ""},
       {" . ", ""},
       {"\t\n", ""},
       {"a\0b"s, "Ab"},
       {longName, capitalised}},
      [](const std::string& s) { return TagFolderName(s, true, TagText::Id3v2); }, "TagFolderName");
}
