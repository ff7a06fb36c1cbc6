// SPDX-License-Identifier: MIT
#include <utf8proc.h>

#include <cstdlib>
#include <memory>

#include "Text.h"

namespace ordalo::platform {

namespace {

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Text whose characters all lie below U+0300 (UTF-8 lead bytes below 0xCC) holds no combining
// mark and nothing composition changes: it is its own composed form. Most names are such text.
bool IsComposedAlready(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0xCC) return false;
  return true;
}

std::string FoldAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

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
    return FoldAscii(text);
  return out;
}

}  // namespace ordalo::platform
