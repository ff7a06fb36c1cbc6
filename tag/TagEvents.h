// SPDX-License-Identifier: MIT
// The events a tag component fires, with the component as their sender.
#pragma once

#include <functional>
#include <string>

#include "Component.h"

namespace ordalo {

using TNotifyEvent = std::function<void(TObject* sender)>;
using TErrorEvent = std::function<void(TObject* sender, const std::string& error)>;

}  // namespace ordalo
