// SPDX-License-Identifier: MIT
// Unicode rules for folder names, from the system's own library of them.
#pragma once

#include <string>
#include <string_view>

namespace ordalo::platform {

// The text in Unicode's composed form (NFC), as most systems write names; text that is not
// UTF-8 comes back as it is.
std::string ComposedForm(std::string_view text);

// The key under which two folder names count as the same folder: composed form and the system's
// rule of letter case (Unicode case folding; on Windows each character upper-cased on its own,
// as its file systems compare names), so "Ärzte", "ärzte" and a decomposed "ärzte" share one
// key. Text that is not UTF-8 has only its ASCII letters folded.
std::string MatchingKey(std::string_view text);

// A character in Unicode's title case, the form a word starts with: the simple mapping, one
// character for one, so "ä" gives "Ä", "ǆ" gives "ǅ" (not the upper-case "Ǆ"), a Georgian
// letter stays as it is, and "ß", whose title case would be two letters, stays too. The same
// answers on every system.
char32_t TitleCase(char32_t c);

}  // namespace ordalo::platform
