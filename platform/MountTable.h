// SPDX-License-Identifier: MIT
// Which file system holds a path, from Linux's table of mounts (/proc/self/mountinfo): plain
// text, read the same way on every system, so that its rules are tested everywhere.
#pragma once

#include <string>
#include <string_view>

namespace ordalo::platform {

// The type of the file system mounted where `path` (absolute, without "." or ".." parts, as the
// kernel names an open directory) lies, as the table `mountinfo` names it ("ext4",
// "fuse.fusefat"); empty when no mount holds it. The mount whose mount point is the longest
// leading part of the path, at a "/", holds it; of mounts on the same point the last listed, which
// lies on top. Mount points come escaped (a blank as \040, a tab \011, a line break \012, a
// backslash \134); a bind mount is a mount of its own, of the type of the file system it shows.
std::string FileSystemTypeAt(std::string_view mountinfo, std::string_view path);

}  // namespace ordalo::platform
