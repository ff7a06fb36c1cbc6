// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "Permission.h"

namespace ordalo::platform {

std::error_code CannotChangeDirectory(const std::string& directory) {
  // With the effective user's rights, ACLs included; root may write anywhere but on a file
  // system mounted read-only.
  if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return {};
  const int error = errno;
  if (error == EACCES || error == EROFS || error == EPERM)
    return std::make_error_code(static_cast<std::errc>(error));
  return {};
}

}  // namespace ordalo::platform
