// SPDX-License-Identifier: MIT
#include <libintl.h>

#include <clocale>
#include <cstdlib>

#include "Language.h"

namespace ordalo::platform {

Language UserLanguage() {
  return LanguageOfLocale([](const char* name) { return std::getenv(name); });
}

void UseUserLanguage() {
  const Language language = UserLanguage();
  UseLanguage(language);
  // glibc gives its reasons in the language of LC_MESSAGES (and LANGUAGE) where that locale is
  // installed: the user's for German, C for English, so that an English text never holds a
  // reason in a third language. They come as UTF-8 whatever LC_CTYPE says, as all of Ordalo's
  // text.
  std::setlocale(LC_MESSAGES, language == Language::German ? "" : "C");
  bind_textdomain_codeset("libc", "UTF-8");
}

std::string ReasonText(const std::error_code& reason) {
  return reason.message();
}

}  // namespace ordalo::platform
