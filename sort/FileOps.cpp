// SPDX-License-Identifier: MIT
#include "FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace ordalo {

namespace {

std::error_code LastError() {
  return {errno, std::generic_category()};
}

bool IsRealDirectory(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

bool FileOps::IsSortableFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  // Only a link pays for a second look, at what it points to.
  return S_ISREG(st.st_mode) ||
         (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode));
}

MakeDirResult SystemFileOps::MakeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return MakeDirResult::Created;
  if (errno == EEXIST && IsRealDirectory(path)) return MakeDirResult::AlreadyDirectory;
  return MakeDirResult::Failed;
}

std::error_code SystemFileOps::MoveNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return LastError();
#endif
  // File systems without an atomic no-replace rename: a hard link fails on an existing target
  // just as well; the source name is removed only once the link stands.
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0) return {};
    const auto error = LastError();
    ::unlink(to.c_str());
    return error;
  }
  if (errno == EEXIST) return LastError();
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EXDEV)
    return LastError();
  // Last resort (no hard links, e.g. FAT): look before renaming.
  if (PathExists(to)) return std::make_error_code(std::errc::file_exists);
  if (std::rename(from.c_str(), to.c_str()) != 0) return LastError();
  return {};
}

bool DryRunFileOps::Exists(const std::string& path) const {
  if (created_.contains(path)) return true;
  return !removed_.contains(path) && PathExists(path);
}

MakeDirResult DryRunFileOps::MakeDirectory(const std::string& path) {
  if (created_.contains(path)) return MakeDirResult::AlreadyDirectory;
  if (Exists(path))
    return IsRealDirectory(path) ? MakeDirResult::AlreadyDirectory : MakeDirResult::Failed;
  created_.insert(path);
  return MakeDirResult::Created;
}

bool DryRunFileOps::IsSortableFile(const std::string& path) {
  return !removed_.contains(path) && FileOps::IsSortableFile(path);
}

std::error_code DryRunFileOps::MoveNoReplace(const std::string& from, const std::string& to) {
  if (!Exists(from)) return std::make_error_code(std::errc::no_such_file_or_directory);
  if (Exists(to)) return std::make_error_code(std::errc::file_exists);
  removed_.insert(from);
  created_.insert(to);
  return {};
}

}  // namespace ordalo
