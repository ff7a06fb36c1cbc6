// SPDX-License-Identifier: MIT
#include "ScopedMount.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace testing_files {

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
  mount.ok_ =
      ::mount(at.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0 || mount.Fail("binding");
  return mount;
}

ScopedMount::ScopedMount(ScopedMount&& other) noexcept
    : at_(other.at_), bind_(other.bind_), ok_(other.ok_), why_(other.why_) {
  other.ok_ = false;
}

ScopedMount::~ScopedMount() {
  if (ok_) ::umount2(at_.c_str(), MNT_DETACH);
}

bool ScopedMount::MakeReadOnly() {
  const unsigned long flags = MS_REMOUNT | MS_RDONLY | (bind_ ? MS_BIND : 0);
  return ::mount(nullptr, at_.c_str(), nullptr, flags, nullptr) == 0 ||
         Fail("making read-only the mount at");
}

}  // namespace testing_files
