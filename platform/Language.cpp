// SPDX-License-Identifier: MIT
#include "Language.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <unordered_map>

// po/en.po as msgfmt compiles it, built into the program by cmake/EmbedFiles.cmake.
namespace ordalo::catalogue_data {
extern const unsigned char english[];
extern const std::size_t english_size;
}  // namespace ordalo::catalogue_data

namespace ordalo {

namespace {

std::atomic<Language> textLanguage{Language::German};

// A catalogue in the MO format that msgfmt writes: a header of 32-bit numbers (the magic
// number, the revision, the count N, where the table of the original texts starts and where
// that of the translations starts), then each table as N pairs of length and offset. A text
// with a plural form is stored as its singular, a zero byte and its plural; its translation as
// its forms, each after a zero byte of the one before.
class MoCatalogue {
 public:
  MoCatalogue(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {
    constexpr std::uint32_t kMagic = 0x950412de;
    if (size_ < 20) return;
    swapped_ = Read(0) != kMagic;
    if (Read(0) != kMagic) return;
    const std::uint32_t count = Read(8);
    const std::uint32_t originals = Read(12);
    const std::uint32_t translations = Read(16);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::string_view original = Text(originals + 8 * i);
      const std::string_view translation = Text(translations + 8 * i);
      // The header (the empty original) and texts without a translation are left out.
      if (!original.empty() && !translation.empty()) texts_.emplace(original, translation);
    }
  }

  const char* Find(const char* original) const {
    const auto it = texts_.find(original);
    return it == texts_.end() ? nullptr : it->second.data();
  }

  // Form `form` (0 the singular, 1 the plural) of a text with a plural; nothing where the
  // catalogue lacks it.
  const char* FindPlural(const char* singular, const char* plural, std::size_t form) const {
    const auto it = texts_.find(std::string(singular) + '\0' + plural);
    if (it == texts_.end()) return nullptr;
    std::string_view forms = it->second;
    for (; form > 0; --form) {
      const auto end = forms.find('\0');
      if (end == std::string_view::npos) return nullptr;
      forms.remove_prefix(end + 1);
    }
    return forms.data();
  }

 private:
  std::uint32_t Read(std::size_t at) const {
    if (at + 4 > size_) return 0;
    std::uint32_t value = 0;
    std::memcpy(&value, bytes_ + at, 4);
    return swapped_ ? __builtin_bswap32(value) : value;
  }
  // The text a table's entry points to; msgfmt ends each with a zero byte.
  std::string_view Text(std::size_t entry) const {
    const std::uint32_t length = Read(entry);
    const std::uint32_t offset = Read(entry + 4);
    if (std::size_t{offset} + length >= size_ || bytes_[offset + length] != 0) return {};
    return {reinterpret_cast<const char*>(bytes_ + offset), length};
  }

  const unsigned char* bytes_;
  std::size_t size_;
  bool swapped_ = false;
  std::unordered_map<std::string_view, std::string_view> texts_;
};

const MoCatalogue& English() {
  static const MoCatalogue catalogue(catalogue_data::english, catalogue_data::english_size);
  return catalogue;
}

// The language a locale's name (such as "de_AT.UTF-8@euro") or an entry of LANGUAGE ("de")
// names; nothing for one Ordalo has no texts of.
enum class Named { German, English, Other };
Named LanguageNamed(std::string_view name) {
  const std::string_view language = name.substr(0, name.find_first_of("_.@"));
  if (language == "de") return Named::German;
  if (language == "en") return Named::English;
  return Named::Other;
}

}  // namespace

Language TextLanguage() {
  return textLanguage.load(std::memory_order_relaxed);
}

void UseLanguage(Language language) {
  textLanguage.store(language, std::memory_order_relaxed);
}

const char* Tr(const char* german) {
  if (TextLanguage() == Language::German) return german;
  const char* english = English().Find(german);
  return english ? english : german;
}

const char* TrN(const char* singular, const char* plural, long long count) {
  const std::size_t form = count == 1 ? 0 : 1;
  if (TextLanguage() == Language::English) {
    if (const char* english = English().FindPlural(singular, plural, form)) return english;
  }
  return form == 0 ? singular : plural;
}

std::string Fill(std::string_view pattern, std::initializer_list<FillValue> values) {
  std::string out;
  out.reserve(pattern.size() + 32);
  std::size_t next = 0;  // the value the next %s or %d takes
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    std::size_t at = i + 1;
    std::size_t index = values.size();
    const bool numbered = at + 1 < pattern.size() && pattern[at] >= '1' && pattern[at] <= '9' &&
                          pattern[at + 1] == '$';
    if (numbered) {
      index = static_cast<std::size_t>(pattern[at] - '1');
      at += 2;
    }
    if (at < pattern.size() && (pattern[at] == 's' || pattern[at] == 'd')) {
      if (!numbered) index = next++;
      if (index < values.size()) {
        out += values.begin()[index].Text();
        i = at;
        continue;
      }
    }
    out += '%';  // no placeholder: kept as written
  }
  return out;
}

Language LanguageOfLocale(const std::function<const char*(const char*)>& variable) {
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = variable(name);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  // Under C or POSIX gettext ignores LANGUAGE, and so does Ordalo.
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C."))
    return Language::German;
  if (const char* list = variable("LANGUAGE")) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::string_view entry = rest.substr(0, rest.find(':'));
      rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
      switch (LanguageNamed(entry)) {
        case Named::German:
          return Language::German;
        case Named::English:
          return Language::English;
        case Named::Other:
          break;
      }
    }
  }
  return LanguageNamed(locale) == Named::German ? Language::German : Language::English;
}

}  // namespace ordalo
