// SPDX-License-Identifier: MIT
#include <libintl.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>

#include "Language.h"

namespace ordalo::platform {

namespace {

// The reasons a run meets, in German as glibc's own translation words them: German texts get
// German reasons also where glibc has none to give, under the C locale (German texts, glibc's
// English) or without a German locale installed.
const char* GermanReason(int error) {
  switch (error) {
    case ENOENT:
      return "Datei oder Verzeichnis nicht gefunden";
    case EACCES:
      return "Keine Berechtigung";
    case EPERM:
      return "Die Operation ist nicht erlaubt";
    case ENOTDIR:
      return "Ist kein Verzeichnis";
    case EISDIR:
      return "Ist ein Verzeichnis";
    case ENOSPC:
      return "Auf dem Gerät ist kein Speicherplatz mehr verfügbar";
    case EDQUOT:
      return "Der zugewiesene Plattenplatz (Quota) ist überschritten";
    case EROFS:
      return "Das Dateisystem ist nur lesbar";
    case EEXIST:
      return "Die Datei existiert bereits";
    case EIO:
      return "Eingabe-/Ausgabefehler";
    case EBUSY:
      return "Das Gerät oder die Ressource ist belegt";
    case ENAMETOOLONG:
      return "Der Dateiname ist zu lang";
    case EXDEV:
      return "Ungültiger Link über Gerätegrenzen hinweg";
    case EMFILE:
      return "Zu viele offene Dateien";
    case ENFILE:
      return "Zu viele offene Dateien im System";
    case ENOTEMPTY:
      return "Das Verzeichnis ist nicht leer";
    case EPIPE:
      return "Datenübergabe unterbrochen (broken pipe)";
    case EINVAL:
      return "Das Argument ist ungültig";
    case ELOOP:
      return "Zu viele Ebenen aus symbolischen Links";
    case ENOMEM:
      return "Nicht genügend Hauptspeicher verfügbar";
    case EFBIG:
      return "Die Datei ist zu groß";
    case EMLINK:
      return "Zu viele Links";
    case ENOTSUP:
      return "Die Operation wird nicht unterstützt";
    case ESTALE:
      return "Veraltete Dateizugriffsnummer (file handle)";
    case ENODEV:
      return "Kein passendes Gerät gefunden";
    case ENXIO:
      return "Kein passendes Gerät bzw. keine passende Adresse gefunden";
    default:
      return nullptr;
  }
}

}  // namespace

Language UserLanguage() {
  return LanguageOfLocale([](const char* name) { return std::getenv(name); });
}

void UseUserLanguage() {
  const Language language = UserLanguage();
  UseLanguage(language);
  // glibc gives its reasons in the language of LC_MESSAGES (and LANGUAGE) where that locale is
  // installed: the user's for German (ReasonText words the common ones itself), C for English,
  // so that an English text never holds a reason in a third language. They come as UTF-8 whatever
  // LC_CTYPE says, as all of Ordalo's text.
  std::setlocale(LC_MESSAGES, language == Language::German ? "" : "C");
  bind_textdomain_codeset("libc", "UTF-8");
}

std::string ReasonText(const std::error_code& reason) {
  const bool errnoValue =
      reason.category() == std::generic_category() || reason.category() == std::system_category();
  if (errnoValue && TextLanguage() == Language::German) {
    if (const char* german = GermanReason(reason.value())) return german;
  }
  return reason.message();
}

}  // namespace ordalo::platform
