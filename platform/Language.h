// SPDX-License-Identifier: MIT
// The two languages Ordalo speaks. German is its own voice: every text is written in German in
// the code, and that text is also the key of its English translation in po/en.po, which the
// build compiles into the program. A text the user reads is marked Tr("..."), so that
// po/extract.sh finds it (see po/README.md for adding one).
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

namespace ordalo {

enum class Language { German, English };

// The language of the texts: German until a program chooses another at its start (tests choose
// for themselves).
Language TextLanguage();
void UseLanguage(Language language);

// The text in the language in use: `german` itself, or its English translation.
const char* Tr(const char* german);

// The text for `count` things, as gettext's ngettext gives it: in German `singular` for one and
// `plural` for any other number, in English the translations po/en.po gives as msgstr[0] and
// msgstr[1] of the entry whose msgid and msgid_plural they are. Both languages form their
// plurals alike (one, and every other number, 0 too).
const char* TrN(const char* singular, const char* plural, long long count);

// A value for Fill: a text or a number.
class FillValue {
 public:
  FillValue(std::string_view text) : text_(text) {}
  FillValue(const std::string& text) : text_(text) {}
  FillValue(const char* text) : text_(text) {}
  FillValue(int number) : number_(std::to_string(number)), text_(number_) {}
  FillValue(const FillValue& other) = delete;
  FillValue& operator=(const FillValue&) = delete;
  std::string_view Text() const { return text_; }

 private:
  std::string number_;
  std::string_view text_;
};

// The pattern with its placeholders filled in: %s and %d take the values in order, %1$s (or
// %1$d) the first value wherever it stands, so a translation may put them in another order;
// %% is one %. A value is put in as it is, never read as a pattern.
std::string Fill(std::string_view pattern, std::initializer_list<FillValue> values);

// Which language the locale settings of POSIX choose, read as gettext reads them: the first of
// LC_ALL, LC_MESSAGES and LANG that is set names the locale; under a locale other than C or
// POSIX, the list in LANGUAGE (such as "fr:en") is tried first. German for a German locale and
// for C or POSIX (what scripts and servers run under), English for any other. `variable`
// returns a variable's value, or nullptr when it is not set.
Language LanguageOfLocale(const std::function<const char*(const char*)>& variable);

namespace platform {

// The user's language: on POSIX from the environment (LanguageOfLocale), on Windows the user's
// language of the system's texts (German for any German, English for any other).
Language UserLanguage();

// Speaks the user's language: the texts, and the reasons the system gives for an error (on
// POSIX only LC_MESSAGES is taken from the environment, so the rules for numbers and
// characters stay as they are).
void UseUserLanguage();

// The system's reason for an error, in the language of the texts where the system has it
// (glibc's own translations when the locale is installed; Windows' messages in the user's
// language), without a full stop at its end.
std::string ReasonText(const std::error_code& reason);

}  // namespace platform

}  // namespace ordalo
