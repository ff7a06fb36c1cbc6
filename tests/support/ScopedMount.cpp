// SPDX-License-Identifier: MIT
#include "ScopedMount.h"

#ifdef _WIN32

namespace testing_files {

// Returns false so that a caller can store or return it directly as the failed result.
bool ScopedMount::Fail(const std::string& what) {
  why_ = what + " " + at_.string() + " is a Linux test: Windows has no mounts a test can make";
  return false;
}

// The mount is built with ok_ false and keeps it, since Fail returns false. The other factories on
// this side end here too, so each result carries this reason.
ScopedMount ScopedMount::Tmpfs(const std::filesystem::path& at, const std::string&) {
  ScopedMount mount(at, false);
  mount.ok_ = mount.Fail("mounting a file system at");
  return mount;
}

ScopedMount ScopedMount::Bind(const std::filesystem::path& at) {
  return Tmpfs(at, "");
}

ScopedMount ScopedMount::Bindfs(const std::filesystem::path&, const std::filesystem::path& at) {
  return Tmpfs(at, "");
}

ScopedMount ScopedMount::ExfatImage(const std::filesystem::path&, const std::filesystem::path& at,
                                    int) {
  return Tmpfs(at, "");
}

ScopedMount ScopedMount::FatImage(const std::filesystem::path&, const std::filesystem::path& at,
                                  int) {
  return Tmpfs(at, "");
}

ScopedMount::ScopedMount(ScopedMount&& other) noexcept
    : at_(other.at_), bind_(other.bind_), ok_(false), why_(other.why_) {}

ScopedMount::~ScopedMount() = default;

bool ScopedMount::MakeReadOnly() {
  return Fail("making read-only");
}

bool ScopedMount::MountAgain() {
  return Fail("mounting again");
}

bool ScopedMount::SpaceLeft(Space&) const {
  return false;
}

}  // namespace testing_files

#else

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace testing_files {

// Reads errno, so it must directly follow the failed system call. As it returns false, `call == 0
// || Fail(...)` yields the value for ok_ and fills why_ only on failure.
bool ScopedMount::Fail(const std::string& what) {
  why_ = what + " " + at_.string() + " was refused: " + std::strerror(errno) +
         " (mounting needs CAP_SYS_ADMIN, which this machine does not give the tests)";
  return false;
}

ScopedMount ScopedMount::Tmpfs(const std::filesystem::path& at, const std::string& options) {
  ScopedMount mount(at, false);
  mount.ok_ = ::mount("ordalo-test", at.c_str(), "tmpfs", 0, options.c_str()) == 0 ||
              mount.Fail("mounting a tmpfs at");
  return mount;
}

ScopedMount ScopedMount::Bind(const std::filesystem::path& at) {
  ScopedMount mount(at, true);
  // A bind mount takes neither a type nor options, hence the null pointers. The `true` above later
  // tells MakeReadOnly to add MS_BIND.
  mount.ok_ =
      ::mount(at.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0 || mount.Fail("binding");
  return mount;
}

bool ScopedMount::RunMount(const std::string& command, const std::string& what) {
  // The inner shell gets the whole command in single quotes, so that everything joined by &&
  // shares one time limit; the command must hold no single quote itself. After 30 seconds timeout
  // ends it with a non-zero status, which counts as a failure.
  const std::string bounded = "timeout 30 sh -c '" + command + "' >/dev/null 2>&1";
  if (std::system(bounded.c_str()) == 0) {
    fuse_ = true;
    return true;
  }
  why_ = what + " at " + at_.string() +
         " failed (it needs /dev/fuse, loop devices and the programs the test script installs)";
  return false;
}

ScopedMount ScopedMount::Bindfs(const std::filesystem::path& source,
                                const std::filesystem::path& at) {
  ScopedMount mount(at, false);
  mount.mountCommand_ = "bindfs \"" + source.string() + "\" \"" + at.string() + "\"";
  mount.ok_ = mount.RunMount(mount.mountCommand_, "mounting bindfs");
  return mount;
}

namespace {

// A path in double quotes for the shell, built by appending: GCC 12 at -O3 takes a literal
// put before a temporary string for an overlapping copy (-Wrestrict).
std::string Quoted(const std::string& path) {
  std::string quoted;
  quoted.reserve(path.size() + 2);
  quoted += '"';
  quoted += path;
  quoted += '"';
  return quoted;
}

}  // namespace

ScopedMount ScopedMount::ExfatImage(const std::filesystem::path& image,
                                    const std::filesystem::path& at, int megabytes) {
  ScopedMount mount(at, false);
  const std::string file = Quoted(image.string());
  const std::filesystem::path loopFile = image.string() + ".loop";
  // RunMount discards output, so the device name that losetup prints goes to a file beside the
  // image: for /t/x.img that is /t/x.img.loop.
  mount.ok_ = mount.RunMount("truncate -s " + std::to_string(megabytes) + "M " + file +
                                 " && mkfs.exfat " + file + " && losetup -f --show " + file +
                                 " > \"" + loopFile.string() + "\"",
                             "making an exFAT image on a loop device");
  if (!mount.ok_) return mount;
  // Extraction stops at white space, which drops the newline after the name. The device is stored
  // before mounting, so the destructor detaches it even when the mount below fails.
  std::ifstream(loopFile) >> mount.loopDevice_;
  mount.mountCommand_ = "mount.exfat-fuse " + mount.loopDevice_ + " \"" + at.string() + "\"";
  mount.ok_ = mount.RunMount(mount.mountCommand_, "mounting exFAT");
  return mount;
}

ScopedMount ScopedMount::FatImage(const std::filesystem::path& image,
                                  const std::filesystem::path& at, int megabytes) {
  ScopedMount mount(at, false);
  const std::string file = Quoted(image.string());
  // Only the mounting step is kept for MountAgain; with truncate and mkfs.vfat in it, mounting
  // again would format the image and lose its files.
  mount.mountCommand_ = "fusefat -o rw+ " + file + " \"" + at.string() + "\"";
  mount.ok_ = mount.RunMount("truncate -s " + std::to_string(megabytes) + "M " + file +
                                 " && mkfs.vfat " + file + " && " + mount.mountCommand_,
                             "mounting a FAT image with fusefat");
  return mount;
}

ScopedMount::ScopedMount(ScopedMount&& other) noexcept
    : at_(other.at_),
      bind_(other.bind_),
      fuse_(other.fuse_),
      loopDevice_(std::move(other.loopDevice_)),
      mountCommand_(std::move(other.mountCommand_)),
      ok_(other.ok_),
      why_(other.why_) {
  // The source must own nothing any more, or its destructor would unmount the file system and
  // detach the device under the new object.
  other.ok_ = false;
  other.fuse_ = false;
  other.loopDevice_.clear();
}

ScopedMount::~ScopedMount() {
  // Both ways unmount lazily (-z, MNT_DETACH), so a file still open on the mount does not keep it
  // in the tree.
  if (fuse_) {
    const std::string unmount =
        "timeout 30 fusermount -u -z \"" + at_.string() + "\" >/dev/null 2>&1";
    if (std::system(unmount.c_str()) != 0) ::umount2(at_.c_str(), MNT_DETACH);
  } else if (ok_) {
    ::umount2(at_.c_str(), MNT_DETACH);
  }
  // Comes after the unmount, because the exFAT file system works through this device.
  if (!loopDevice_.empty()) {
    const std::string detach = "timeout 30 losetup -d " + loopDevice_ + " >/dev/null 2>&1";
    [[maybe_unused]] const int detached = std::system(detach.c_str());
  }
}

bool ScopedMount::MakeReadOnly() {
  // With MS_BIND the remount changes this mount alone; without it the flag would be meant for the
  // whole file system the directory lies on.
  const unsigned long flags = MS_REMOUNT | MS_RDONLY | (bind_ ? MS_BIND : 0);
  return ::mount(nullptr, at_.c_str(), nullptr, flags, nullptr) == 0 ||
         Fail("making read-only the mount at");
}

bool ScopedMount::MountAgain() {
  if (!fuse_ || mountCommand_.empty()) return Fail("mounting again");
  // Not lazily: what the file system holds must be on its image before it is mounted again.
  const std::string unmount = "timeout 30 fusermount -u \"" + at_.string() + "\" >/dev/null 2>&1";
  if (std::system(unmount.c_str()) != 0) {
    why_ = "unmounting " + at_.string() + " failed";
    return false;
  }
  // Nothing is mounted from here on. If RunMount fails, fuse_ and ok_ are both false and the
  // destructor tries no unmount; on success RunMount sets fuse_ again.
  fuse_ = false;
  ok_ = RunMount(mountCommand_, "mounting again");
  return ok_;
}

bool ScopedMount::SpaceLeft(Space& space) const {
  struct statvfs info {};
  if (::statvfs(at_.c_str(), &info) != 0) return false;
  // Both counts are those for an ordinary user, without what is reserved for root; blocks are not
  // bytes.
  space = {info.f_favail, info.f_bavail};
  return true;
}

}  // namespace testing_files

#endif
