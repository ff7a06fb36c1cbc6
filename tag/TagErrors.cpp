// SPDX-License-Identifier: MIT
#include "TagErrors.h"

namespace ordalo {

EFOpenError::EFOpenError(const std::string& path, std::error_code reason)
    : EStreamError("Datei " + path + " kann nicht geöffnet werden", reason) {}

EReadError::EReadError(std::error_code reason) : EStreamError("Stream-Read-Fehler", reason) {}

}  // namespace ordalo
