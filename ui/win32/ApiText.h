// SPDX-License-Identifier: MIT
// Text between the model and the Windows API: UTF-8 in the model, UTF-16 at the API.
#pragma once

#include <string>
#include <string_view>

namespace ordalo {

// The model's text as the API takes it. A path holding a lone surrogate passes as the platform
// writes it; a byte that is no text at all shows as the replacement character.
std::wstring ApiText(std::string_view text);
// What the API returns (a typed or chosen path, which may hold a lone surrogate), for the model.
std::string ModelText(std::wstring_view text);

}  // namespace ordalo
