// SPDX-License-Identifier: MIT
#include "TagErrors.h"

#include "Language.h"

namespace ordalo {

// Builds translated messages, with the path filling the %s, and hands the system's reason to the
// base class.
EFOpenError::EFOpenError(const std::string& path, std::error_code reason)
    : EStreamError(Fill(Tr("Datei %s kann nicht geöffnet werden"), {path}), reason) {}

EReadError::EReadError(std::error_code reason) : EStreamError(Tr("Stream-Read-Fehler"), reason) {}

}  // namespace ordalo
