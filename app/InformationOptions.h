// SPDX-License-Identifier: MIT
// The options the window's program answers without opening a window, the same on every system.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ordalo {

// The text to print for the first --help or --version before a "--"; nothing when neither is
// given.
std::optional<std::string> InformationText(const std::vector<std::string>& arguments);

}  // namespace ordalo
