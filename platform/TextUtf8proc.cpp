// SPDX-License-Identifier: MIT
#include <utf8proc.h>

#include <cstdlib>
#include <memory>

#include "PlainText.h"
#include "Text.h"

namespace ordalo::platform {

namespace {

struct Free {
  void operator()(utf8proc_uint8_t* p) const { std::free(p); }
};

// utf8proc over the text; false when the text is not UTF-8 (or holds a zero byte).
bool Map(std::string_view text, int options, std::string& out) {
  utf8proc_uint8_t* mapped = nullptr;
  const auto length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                   static_cast<utf8proc_ssize_t>(text.size()), &mapped,
                                   static_cast<utf8proc_option_t>(options | UTF8PROC_STABLE));
  const std::unique_ptr<utf8proc_uint8_t, Free> owner(mapped);
  if (length < 0) return false;
  out.assign(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
  return true;
}

}  // namespace

std::string ComposedForm(std::string_view text) {
  std::string out;
  if (IsComposedAlready(text) || !Map(text, UTF8PROC_COMPOSE, out)) return std::string(text);
  return out;
}

std::string MatchingKey(std::string_view text) {
  std::string out;
  if (IsAscii(text) || !Map(text, UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD, out))
    return AsciiInCase(text, false);
  return out;
}

char32_t TitleCase(char32_t c) {
  // utf8proc raises "ß" to "ẞ", which Unicode's own mapping does not.
  if (c == U'\u00DF') return c;
  return static_cast<char32_t>(utf8proc_totitle(static_cast<utf8proc_int32_t>(c)));
}

}  // namespace ordalo::platform
