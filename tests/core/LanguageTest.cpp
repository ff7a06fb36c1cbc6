// SPDX-License-Identifier: MIT
// Which language the locale settings choose, the catalogue's English, and the placeholders that
// put values into a text.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

#include "InLanguage.h"
#include "Language.h"
#include "TestFiles.h"

using namespace ordalo;

// As gettext reads them: LC_ALL before LC_MESSAGES before LANG; LANGUAGE before all of them,
// except under C or POSIX, where it counts for nothing; German for German and for C, English
// for any other language.
TEST(LanguageOfLocale, ReadsTheVariablesAsGettextDoes) {
  using Settings = std::map<std::string, std::string>;
  const struct {
    Settings settings;
    Language language;
  } cases[] = {
      {{}, Language::German},
      {{{"LANG", "C"}}, Language::German},
      {{{"LANG", "POSIX"}}, Language::German},
      {{{"LANG", "C.UTF-8"}}, Language::German},
      {{{"LANG", "de_DE.UTF-8"}}, Language::German},
      {{{"LANG", "de_AT.UTF-8@euro"}}, Language::German},
      {{{"LANG", "de"}}, Language::German},
      {{{"LANG", "en_US.UTF-8"}}, Language::English},
      {{{"LANG", "fr_FR.UTF-8"}}, Language::English},
      {{{"LANG", "dea_XX"}}, Language::English},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, Language::German},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, Language::English},
      {{{"LC_MESSAGES", "en_GB.UTF-8"}, {"LC_ALL", "de_CH.UTF-8"}}, Language::German},
      {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, Language::German},
      {{{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, Language::English},  // empty is unset
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en"}}, Language::English},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de:en"}}, Language::German},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:en_GB:de"}}, Language::English},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr"}}, Language::German},  // none of ours
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, Language::German},      // C ignores it
      {{{"LANGUAGE", "en"}}, Language::German},
  };
  for (const auto& c : cases) {
    const auto variable = [&](const char* name) -> const char* {
      const auto it = c.settings.find(name);
      return it == c.settings.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(LanguageOfLocale(variable), c.language) << testing::PrintToString(c.settings);
  }
}

TEST(Fill, PutsTheValuesInTheirPlacesAndNothingElse) {
  EXPECT_EQ(Fill("%d of %d", {2, 3}), "2 of 3");
  EXPECT_EQ(Fill("\"%s\" ist kein Verzeichnis", {"x"}), "\"x\" ist kein Verzeichnis");
  EXPECT_EQ(Fill("%2$s, %1$s", {"a", "b"}), "b, a");
  EXPECT_EQ(Fill("%1$s: %2$s (%1$s --help)", {"p", "w"}), "p: w (p --help)");
  EXPECT_EQ(Fill("100 %% %s", {"%s %d"}), "100 % %s %d");  // a value is never a pattern
  EXPECT_EQ(Fill("%x %s %", {"a"}), "%x a %");             // no placeholder stays as it is
  EXPECT_EQ(Fill("%s %s", {"a"}), "a %s");                 // a value missing: kept
  EXPECT_EQ(Fill("%d", {-5}), "-5");
}

// German is the text itself; English comes from the catalogue built into the program, and a
// text the catalogue lacks stays German rather than empty.
TEST(Tr, GivesTheTextInTheLanguageInUse) {
  EXPECT_STREQ(Tr("&Ja"), "&Ja");
  const InLanguage english(Language::English);
  EXPECT_STREQ(Tr("&Ja"), "&Yes");
  EXPECT_STREQ(Tr("Verzeichnis:"), "Folder:");
  EXPECT_EQ(Fill(Tr("\"%s\" ist kein Verzeichnis"), {"x"}), "\"x\" is not a directory");
  EXPECT_EQ(Fill(Tr("%1$s: %2$s (Hilfe: %1$s --help)"), {"ordalo-cli", "w"}),
            "ordalo-cli: w (see ordalo-cli --help)");
  EXPECT_STREQ(Tr("kein Text des Katalogs"), "kein Text des Katalogs");
}

// A text for a number of things: the singular for one, the plural for every other number, 0
// too, in German as the code writes it and in English as the catalogue's msgstr[0] and
// msgstr[1]; a text the catalogue lacks stays German.
TEST(TrN, GivesTheFormForTheNumberInEitherLanguage) {
  const auto files = [](int n) { return Fill(TrN("%d Datei", "%d Dateien", n), {n}); };
  const auto folders = [](int n) {
    return Fill(TrN("%d Ordner entfernt", "%d Ordner entfernt", n), {n});
  };
  EXPECT_EQ(files(1), "1 Datei");
  EXPECT_EQ(files(0), "0 Dateien");
  EXPECT_EQ(files(2), "2 Dateien");
  EXPECT_EQ(folders(1), "1 Ordner entfernt");
  const InLanguage english(Language::English);
  EXPECT_EQ(files(1), "1 file");
  EXPECT_EQ(files(0), "0 files");
  EXPECT_EQ(files(12), "12 files");
  EXPECT_EQ(folders(1), "1 folder removed");
  EXPECT_EQ(folders(3), "3 folders removed");
  EXPECT_STREQ(TrN("eine Sache", "viele Sachen", 1), "eine Sache");
  EXPECT_STREQ(TrN("eine Sache", "viele Sachen", 2), "viele Sachen");
}

// German texts carry German reasons also where the system gives English ones: under the C
// locale, or without a German locale installed. English texts keep the system's English.
TEST(ReasonText, GivesTheReasonInTheLanguageOfTheTexts) {
  const auto denied = std::make_error_code(std::errc::permission_denied);
  const auto full = std::error_code(ENOSPC, std::system_category());
  if (!testing_files::kWindows) {
    EXPECT_EQ(platform::ReasonText(denied), "Keine Berechtigung");
    EXPECT_EQ(platform::ReasonText(full), "Auf dem Gerät ist kein Speicherplatz mehr verfügbar");
  }
  const InLanguage english(Language::English);
  EXPECT_EQ(platform::ReasonText(denied).find("Berechtigung"), std::string::npos);
}
