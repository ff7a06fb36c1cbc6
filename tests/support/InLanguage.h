// SPDX-License-Identifier: MIT
#pragma once

#include "Language.h"

// The texts in `language` while it lives, German (every other test's language) again after it.
// Windows take their texts when they are made: make it before them.
class InLanguage {
 public:
  explicit InLanguage(ordalo::Language language) { ordalo::UseLanguage(language); }
  ~InLanguage() { ordalo::UseLanguage(ordalo::Language::German); }
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;
};
