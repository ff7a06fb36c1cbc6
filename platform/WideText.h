// SPDX-License-Identifier: MIT
// UTF-8 inside Ordalo, UTF-16 at the Windows API. A name Windows holds that is no valid UTF-16
// (an unpaired surrogate) passes as WTF-8, the same scheme applied to lone surrogates, so that
// every listed name opens again and no two names become one.
#pragma once

#include <string>
#include <string_view>

namespace ordalo::platform {

// False when the text is neither UTF-8 nor such a surrogate: it can name nothing on Windows.
bool ToWide(std::string_view utf8, std::wstring& out);
std::string FromWide(std::wstring_view wide);

}  // namespace ordalo::platform
