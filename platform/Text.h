// SPDX-License-Identifier: MIT
// Unicode rules for folder names, from the system's own library of them.
#pragma once

#include <string>
#include <string_view>

namespace ordalo::platform {

// The text in Unicode's composed form (NFC), as most systems write names; text that is not
// UTF-8 comes back as it is.
std::string ComposedForm(std::string_view text);

// The key under which two folder names count as the same folder: composed form and Unicode case
// folding, so "Ärzte", "ärzte" and a decomposed "ärzte" share one key. Text that is not UTF-8
// has only its ASCII letters folded.
std::string MatchingKey(std::string_view text);

}  // namespace ordalo::platform
