// SPDX-License-Identifier: MIT
// A file system mounted for one test: a small tmpfs, or a directory bound onto itself, made
// read-only when asked. Mounting needs rights a test machine may not give, and Windows has no
// such mounts at all; the test then skips with the reason.
#pragma once

#include <filesystem>
#include <string>

namespace testing_files {

class ScopedMount {
 public:
  // A tmpfs at `at` with mount options such as "size=256k,nr_inodes=16".
  static ScopedMount Tmpfs(const std::filesystem::path& at, const std::string& options);
  // `at` bound onto itself, so that it can be made read-only on its own.
  static ScopedMount Bind(const std::filesystem::path& at);
  // File systems in user space, for what they lack: bindfs mirrors `source` at `at` and has no
  // atomic no-replace rename; exFAT (on a loop device) and FAT (fusefat) in an image file of
  // `megabytes` have no hard links either, and ignore letter case.
  static ScopedMount Bindfs(const std::filesystem::path& source, const std::filesystem::path& at);
  static ScopedMount ExfatImage(const std::filesystem::path& image, const std::filesystem::path& at,
                                int megabytes);
  static ScopedMount FatImage(const std::filesystem::path& image, const std::filesystem::path& at,
                              int megabytes);

  ScopedMount(ScopedMount&& other) noexcept;
  ScopedMount& operator=(ScopedMount&&) = delete;
  ~ScopedMount();

  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }  // why mounting failed
  // Makes the mount read-only; false (with why()) when refused.
  bool MakeReadOnly();
  // Unmounts a file system in user space and mounts it again, as a stick pulled and put back;
  // false (with why()) when that fails or the mount is of another kind.
  bool MountAgain();
  // What is left on the mounted file system: inodes and blocks free for a user.
  struct Space {
    unsigned long long inodes = 0;
    unsigned long long blocks = 0;
  };
  bool SpaceLeft(Space& space) const;

 private:
  ScopedMount(std::filesystem::path at, bool bind) : at_(std::move(at)), bind_(bind) {}
  bool Fail(const std::string& what);
  // Runs a shell command (bounded in time) that mounts in user space; false with why().
  bool RunMount(const std::string& command, const std::string& what);

  std::filesystem::path at_;
  bool bind_;
  bool fuse_ = false;
  std::string loopDevice_;
  std::string mountCommand_;  // what mounts it again, for a file system in user space
  bool ok_ = false;
  std::string why_;
};

}  // namespace testing_files
