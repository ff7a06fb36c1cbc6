// SPDX-License-Identifier: MIT
// Which file system holds a directory, as the table of mounts tells it: the run reads one file at
// a time where that is fusefat, so the mount found must be the one that really holds the path.
#include <gtest/gtest.h>

#include "MountTable.h"

namespace {

// A machine's table: the root, a tmpfs, a FAT stick mounted with fusefat under a name with a
// blank, a tmpfs inside the stick, a stick whose name only begins like the first's, a folder of
// the stick bound elsewhere, a directory with a mount on top of another, and a mount listed after
// one inside it (as after a mount moved with mount --move).
constexpr const char* kTable =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "23 22 0:21 / /tmp rw,nosuid,nodev shared:5 - tmpfs tmpfs rw,size=4096k\n"
    "51 22 0:45 / /media/My\\040Stick rw,nosuid,nodev,relatime - fuse.fusefat fusefat "
    "rw,user_id=0,group_id=0\n"
    "52 51 0:46 / /media/My\\040Stick/Cache rw,relatime - tmpfs tmpfs rw\n"
    "53 22 0:47 / /media/My\\040Stick2 rw,relatime - vfat /dev/sdb1 rw\n"
    "54 22 0:45 /Musik /home/u/Musik rw,nosuid,nodev,relatime shared:40 master:7 - fuse.fusefat "
    "fusefat rw,user_id=0,group_id=0\n"
    "55 22 8:2 / /srv/share rw - ext4 /dev/sda2 rw\n"
    "56 55 0:48 / /srv/share rw - fuse.sshfs host:/music rw\n"
    "57 22 0:49 / /srv/tab\\011and\\134back rw - fuse.fusefat fusefat rw\n"
    "58 22 8:3 / /home rw,relatime - xfs /dev/sda3 rw\n";

TEST(FileSystemTypeAt, TheLongestMountPointThatHoldsThePathWins) {
  const struct {
    const char* what;
    const char* path;
    const char* type;
  } cases[] = {
      {"a folder of the root", "/usr/share", "ext4"},
      {"the root itself", "/", "ext4"},
      {"a folder of a mount", "/tmp/x/y", "tmpfs"},
      {"a mount point itself", "/tmp", "tmpfs"},
      {"a mount point with a blank (\\040)", "/media/My Stick/Musik", "fuse.fusefat"},
      {"a mount inside that one", "/media/My Stick/Cache/a", "tmpfs"},
      {"a name that only begins like a mount point", "/media/My Stick2/Musik", "vfat"},
      {"a name with the mount point's text but no separator", "/tmpx", "ext4"},
      {"a folder bound elsewhere", "/home/u/Musik/Abba", "fuse.fusefat"},
      {"beside it, a mount listed after it", "/home/u/Downloads", "xfs"},
      {"a mount on top of another on the same point", "/srv/share/Abba", "fuse.sshfs"},
      {"a tab (\\011) and a backslash (\\134)", "/srv/tab\tand\\back/x", "fuse.fusefat"},
      {"an escape's text typed as it is", "/media/My\\040Stick/Musik", "ext4"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ordalo::platform::FileSystemTypeAt(kTable, c.path), c.type) << c.what;
}

TEST(FileSystemTypeAt, NoMountOrABrokenLineHoldsNothing) {
  EXPECT_EQ(ordalo::platform::FileSystemTypeAt("", "/media/stick"), "");
  // A line cut short, one without the separator before its type, and an empty line are passed
  // over; the next intact line still counts.
  EXPECT_EQ(ordalo::platform::FileSystemTypeAt("51 22 0:45 / /media/stick rw\n"
                                               "52 22 0:46 / /media rw shared:1 fuse.fusefat x\n"
                                               "\n"
                                               "53 22 0:47 / /media rw - vfat /dev/sdb1 rw",
                                               "/media/stick"),
            "vfat");
}

}  // namespace
