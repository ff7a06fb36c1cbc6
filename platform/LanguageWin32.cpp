// SPDX-License-Identifier: MIT
#include <windows.h>

#include "Language.h"
#include "WideText.h"

namespace ordalo::platform {

namespace {

// The Windows error behind each condition the file system's seam reports as a portable one,
// for Windows' own text of it.
DWORD WindowsError(const std::error_code& reason) {
  if (reason.category() == std::system_category()) return static_cast<DWORD>(reason.value());
  if (reason.category() != std::generic_category()) return 0;
  switch (static_cast<std::errc>(reason.value())) {
    case std::errc::no_such_file_or_directory:
      return ERROR_FILE_NOT_FOUND;
    case std::errc::file_exists:
      return ERROR_FILE_EXISTS;
    case std::errc::permission_denied:
      return ERROR_ACCESS_DENIED;
    case std::errc::read_only_file_system:
      return ERROR_WRITE_PROTECT;
    case std::errc::device_or_resource_busy:
      return ERROR_SHARING_VIOLATION;
    case std::errc::not_a_directory:
      return ERROR_DIRECTORY;
    case std::errc::directory_not_empty:
      return ERROR_DIR_NOT_EMPTY;
    case std::errc::no_space_on_device:
      return ERROR_DISK_FULL;
    case std::errc::cross_device_link:
      return ERROR_NOT_SAME_DEVICE;
    case std::errc::too_many_files_open:
      return ERROR_TOO_MANY_OPEN_FILES;
    case std::errc::filename_too_long:
      return ERROR_FILENAME_EXCED_RANGE;
    case std::errc::invalid_argument:
      return ERROR_INVALID_PARAMETER;
    case std::errc::io_error:
      return ERROR_IO_DEVICE;
    case std::errc::broken_pipe:
      return ERROR_BROKEN_PIPE;
    default:
      return 0;
  }
}

// The language of Windows' messages for the texts' language: the user's own where it is that
// language (German in Austria is "de-AT"), else the language's main form.
LANGID MessageLanguage() {
  const LANGID user = ::GetUserDefaultUILanguage();
  const WORD wanted = TextLanguage() == Language::German ? LANG_GERMAN : LANG_ENGLISH;
  if (PRIMARYLANGID(user) == wanted) return user;
  return MAKELANGID(wanted, wanted == LANG_GERMAN ? SUBLANG_GERMAN : SUBLANG_ENGLISH_US);
}

}  // namespace

Language UserLanguage() {
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_GERMAN ? Language::German
                                                                    : Language::English;
}

void UseUserLanguage() {
  UseLanguage(UserLanguage());
}

std::string ReasonText(const std::error_code& reason) {
  const DWORD error = WindowsError(reason);
  if (error == 0) return reason.message();
  wchar_t text[512];
  DWORD length = 0;
  // A Windows without that language's messages gives the user's own.
  for (const LANGID language : {MessageLanguage(), LANGID{0}}) {
    length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                              error, language, text, 512, nullptr);
    if (length > 0) break;
  }
  if (length == 0) return reason.message();
  std::wstring_view message(text, length);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                              message.back() == L' ' || message.back() == L'.'))
    message.remove_suffix(1);
  return FromWide(message);
}

}  // namespace ordalo::platform
