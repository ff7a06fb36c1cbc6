// SPDX-License-Identifier: MIT
#include "MountTable.h"

#include <algorithm>
#include <vector>

namespace ordalo::platform {

namespace {

// A mount point as the kernel escapes it in the table: "\" and three octal digits for a byte.
std::string Unescaped(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
    if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// The fields of one line, split at blanks.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) fields.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

// True when the mount point `point` holds `path`: the path itself, or a path below it.
bool Holds(std::string_view point, std::string_view path) {
  if (!path.starts_with(point)) return false;
  return path.size() == point.size() || point.ends_with('/') || path[point.size()] == '/';
}

}  // namespace

std::string FileSystemTypeAt(std::string_view mountinfo, std::string_view path) {
  std::string type;
  std::size_t longest = 0;
  bool found = false;
  std::size_t at = 0;
  while (at < mountinfo.size()) {
    const std::size_t end = std::min(mountinfo.find('\n', at), mountinfo.size());
    const std::vector<std::string_view> fields = Fields(mountinfo.substr(at, end - at));
    at = end + 1;
    // ID, parent ID, major:minor, root, mount point, options, optional fields ending in "-",
    // then the type, the source and the file system's options.
    if (fields.size() < 7) continue;
    std::size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-") ++separator;
    if (separator + 1 >= fields.size()) continue;
    const std::string point = Unescaped(fields[4]);
    if (!Holds(point, path) || (found && point.size() < longest)) continue;
    longest = point.size();
    found = true;
    type = fields[separator + 1];
  }
  return type;
}

}  // namespace ordalo::platform
