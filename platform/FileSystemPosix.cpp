// SPDX-License-Identifier: MIT
// The file system on Linux and other POSIX systems: everything by descriptor, relative to an
// open directory (openat, mkdirat, renameat2...).
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "FileSystem.h"
#include "MountTable.h"

namespace ordalo::platform {

namespace {

std::error_code LastError() {
  return {errno, std::generic_category()};
}

std::error_code Missing() {
  return std::make_error_code(std::errc::no_such_file_or_directory);
}

int Fd(const Directory& dir) {
  return dir.handle.Native();
}

// Closes a listing on every way out.
struct DirCloser {
  void operator()(DIR* listing) const { ::closedir(listing); }
};

EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::File;
  if (S_ISDIR(mode)) return EntryKind::Directory;
  return EntryKind::Other;
}

long long Nanoseconds(const timespec& time) {
  return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          static_cast<long long>(st.st_size), Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

std::error_code Taken() {
  return std::make_error_code(std::errc::file_exists);
}

// Opens with the given flags and keeps the descriptor only for a regular file: a FIFO is
// opened without blocking and a socket refuses, and neither is read.
std::error_code OpenRegular(int fd, ReadFile& out) {
  Handle handle(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return LastError();
  if (!S_ISREG(st.st_mode)) return Missing();
  out.handle = std::move(handle);
  out.size = static_cast<long long>(st.st_size);
  out.identity = IdentityOf(st);
  return {};
}

// What an open that failed means for a reader: a name that is gone, or that now stands for a
// link where a file was listed, or a socket, is no file to read.
std::error_code OpenFailure() {
  if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP || errno == ENXIO) return Missing();
  return LastError();
}

}  // namespace

void Handle::Close() {
  if (handle_ == kNoHandle) return;
  ::close(handle_);
  handle_ = kNoHandle;
}

bool IsValidFolderName(std::string_view) {
  // Any name without "/" and zero bytes, which the naming rules keep out before they ask.
  return true;
}

long long ReadAt(const ReadFile& file, unsigned char* buffer, std::size_t count, long long offset,
                 std::error_code& error) {
  std::size_t done = 0;
  while (done < count) {
    const auto n = ::pread(file.handle.Native(), buffer + done, count - done,
                           static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = LastError();
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

std::string AbsolutePath(const std::string& path) {
  std::string whole = path;
  if (!path.starts_with('/')) {
    std::vector<char> here(PATH_MAX);
    while (!::getcwd(here.data(), here.size())) {
      if (errno != ERANGE) return path;
      here.resize(here.size() * 2);
    }
    whole = std::string(here.data()) + '/' + path;
  }
  // "." parts and doubled or final separators name nothing; ".." stays, as it depends on links.
  std::string out;
  for (std::size_t start = 0; start <= whole.size();) {
    const std::size_t end = std::min(whole.find('/', start), whole.size());
    const std::string_view part(whole.data() + start, end - start);
    if (!part.empty() && part != ".") (out += '/') += part;
    start = end + 1;
  }
  return out.empty() ? "/" : out;
}

namespace {

// Holds a directory just opened (or tells why it could not be), with its identity.
std::error_code HoldDirectory(int fd, Directory& out) {
  if (fd < 0) return LastError();
  Handle handle(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return LastError();
  out.handle = std::move(handle);
  out.device = static_cast<unsigned long long>(st.st_dev);
  out.index = static_cast<unsigned long long>(st.st_ino);
  return {};
}

}  // namespace

std::error_code OpenDirectory(const std::string& path, Directory& out) {
  return HoldDirectory(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), out);
}

std::error_code OpenDirectoryAgain(const Directory& dir, Directory& out) {
  const int fd = ::openat(Fd(dir), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  out.handle = Handle(fd);
  out.device = dir.device;
  out.index = dir.index;
  return {};
}

std::error_code ListDirectory(const Directory& dir, const ListCallback& each) {
  // The listing gets a descriptor of its own, so the directory's stays open after it.
  const int fd = ::openat(Fd(dir), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  const std::unique_ptr<DIR, DirCloser> listing(::fdopendir(fd));
  if (!listing) {
    const auto error = LastError();
    ::close(fd);
    return error;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing.get());
    if (!entry) return errno == 0 ? std::error_code() : LastError();
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // The listing tells most entries' kind for free; a link and an unknown kind need a look.
    switch (entry->d_type) {
      case DT_REG:
        each(name, EntryKind::File, true);
        break;
      case DT_DIR:
        each(name, EntryKind::Directory, true);
        break;
      case DT_LNK:
      case DT_UNKNOWN:
        each(name, EntryKind::Other, false);
        break;
      default:
        each(name, EntryKind::Other, true);
        break;
    }
  }
}

namespace {

// What a look at `name` in `dir` found: false where nothing could be looked at (errno says why).
// Linux is asked for everything but the time of the last access, which a read of the file makes
// stale: on a network share or FUSE the client then answers from what it keeps (the lookup of
// a reader ahead, of the listing) instead of asking the server again.
bool Look(const Directory& dir, const char* name, int flags, mode_t& mode, FileIdentity& out) {
#if defined(STATX_BASIC_STATS)
  constexpr unsigned kWanted =
      STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME;
  struct statx sx {};
  if (::statx(Fd(dir), name, flags, kWanted, &sx) == 0) {
    const auto nanoseconds = [](const statx_timestamp& t) {
      return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    };
    mode = sx.stx_mode;
    out = {static_cast<unsigned long long>(makedev(sx.stx_dev_major, sx.stx_dev_minor)),
           static_cast<unsigned long long>(sx.stx_ino), static_cast<long long>(sx.stx_size),
           nanoseconds(sx.stx_mtime), nanoseconds(sx.stx_ctime)};
    return true;
  }
  if (errno != ENOSYS) return false;
#endif
  struct stat st {};
  if (::fstatat(Fd(dir), name, &st, flags) != 0) return false;
  mode = st.st_mode;
  out = IdentityOf(st);
  return true;
}

}  // namespace

EntryKind LookAt(const Directory& dir, const std::string& name, FileIdentity* identity) {
  mode_t mode = 0;
  FileIdentity found;
  if (!Look(dir, name.c_str(), AT_SYMLINK_NOFOLLOW, mode, found))
    return errno == ENOENT || errno == ENOTDIR ? EntryKind::Missing : EntryKind::Other;
  EntryKind kind = KindOf(mode);
  // Only a link pays for a second look, at what it points to.
  if (S_ISLNK(mode))
    kind = Look(dir, name.c_str(), 0, mode, found) && S_ISREG(mode) ? EntryKind::LinkToFile
                                                                    : EntryKind::Other;
  if (identity) *identity = found;
  return kind;
}

bool IsRelativeLink(const Directory& dir, const std::string& name) {
  char target[PATH_MAX];
  const auto length = ::readlinkat(Fd(dir), name.c_str(), target, sizeof target);
  return length > 0 && target[0] != '/';
}

std::error_code MakeFolder(const Directory& dir, const std::string& name) {
  if (::mkdirat(Fd(dir), name.c_str(), 0777) != 0) return LastError();
  return {};
}

std::error_code OpenFolder(const Directory& dir, const std::string& name, Directory& out) {
  // O_PATH: enough to name entries relative to the folder, and it needs no read right on it.
  return HoldDirectory(
      ::openat(Fd(dir), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), out);
}

std::size_t SpareHandles() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 256;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  constexpr rlim_t kMost = 1 << 20;
  const rlim_t most = limit.rlim_cur == RLIM_INFINITY ? kMost : std::min(limit.rlim_cur, kMost);
  // The descriptors open now, as the system lists them (less the listing's own); where it
  // cannot list them, the standard streams and a few more.
  rlim_t open = 0;
  const std::unique_ptr<DIR, DirCloser> listing(::opendir("/proc/self/fd"));
  if (listing) {
    while (const dirent* entry = ::readdir(listing.get())) open += entry->d_name[0] != '.';
    open -= 1;
  } else if (errno == EMFILE || errno == ENFILE) {
    return 0;
  } else {
    open = 16;
  }
  return static_cast<std::size_t>(most > open ? most - open : 0);
}

std::error_code RemoveEmptyFolder(const Directory& dir, const std::string& name) {
  if (::unlinkat(Fd(dir), name.c_str(), AT_REMOVEDIR) != 0) return LastError();
  return {};
}

std::error_code OpenForReading(const Directory& dir, const std::string& name, bool followLink,
                               ReadFile& out) {
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
  const int fd = ::openat(Fd(dir), name.c_str(), flags);
  if (fd < 0) return OpenFailure();
  return OpenRegular(fd, out);
}

std::error_code OpenForReading(const std::string& path, ReadFile& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenFailure();
  return OpenRegular(fd, out);
}

// Linux's locks bind only programs that ask for them, and a lease that would tell of a writer
// signals the whole process: nothing is held.
std::error_code HoldForMove(const Directory&, const std::string&, Handle&) {
  return {};
}

std::error_code NoReplaceMover::RenameNoReplace(const Directory& from, const std::string& name,
                                                const Directory& to) {
  const char* const n = name.c_str();
#ifdef RENAME_NOREPLACE
  if (::renameat2(Fd(from), n, Fd(to), n, RENAME_NOREPLACE) == 0) return {};
  // A name in the target taken by any entry, also by another name of the very file.
  if (errno == EEXIST) return Taken();
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return LastError();
#endif
  return std::make_error_code(std::errc::operation_not_supported);
}

std::error_code MoveWithoutRename(const Directory& from, const std::string& name,
                                  const Directory& to) {
  const char* const n = name.c_str();
  if (::linkat(Fd(from), n, Fd(to), n, 0) == 0) {
    if (::unlinkat(Fd(from), n, 0) == 0) return {};
    const auto error = LastError();
    ::unlinkat(Fd(to), n, 0);
    return error;
  }
  if (errno == EEXIST) return Taken();
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EXDEV)
    return LastError();
  return MoveOverReservation(from, name, to);
}

std::error_code MoveOverReservation(const Directory& from, const std::string& name,
                                    const Directory& to, const std::function<void()>& inTheGap) {
  const char* const n = name.c_str();
  struct stat source {};
  if (::fstatat(Fd(from), n, &source, AT_SYMLINK_NOFOLLOW) != 0) return LastError();
  const int fd = ::openat(Fd(to), n, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? Taken() : LastError();
  Handle reservation(fd);
  struct stat made {};
  if (::fstat(fd, &made) != 0) return LastError();
  // The reservation goes again where the move does not happen, but only while it is the empty
  // file made here.
  const auto stillReserved = [&] {
    struct stat now {};
    return ::fstatat(Fd(to), n, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == made.st_dev &&
           now.st_ino == made.st_ino && now.st_size == 0 && S_ISREG(now.st_mode);
  };
  const auto giveBack = [&](std::error_code error) {
    if (stillReserved()) ::unlinkat(Fd(to), n, 0);
    return error;
  };
  if (inTheGap) inTheGap();
  struct stat again {};
  if (::fstat(fd, &again) != 0 || again.st_size != 0 || !stillReserved()) {
    // Another program has written or replaced the reservation: the name is its now.
    if (again.st_size != 0) return Taken();
    return giveBack(Taken());
  }
  // The source must still be the file looked at, or nothing moves.
  struct stat before {};
  if (::fstatat(Fd(from), n, &before, AT_SYMLINK_NOFOLLOW) != 0) return giveBack(LastError());
  if (before.st_dev != source.st_dev || before.st_ino != source.st_ino)
    return giveBack(std::make_error_code(std::errc::no_such_file_or_directory));
  if (::renameat(Fd(from), n, Fd(to), n) != 0) return giveBack(LastError());
  return {};
}

bool KeepsFileNumbers(const Directory& dir) {
  struct statfs info {};
  if (::fstatfs(Fd(dir), &info) != 0) return false;
  // The magic numbers of <linux/magic.h>: FAT, exFAT, FUSE, NFS, SMB and CIFS (both), 9P,
  // AFS and Ceph, whose numbers come and go with the mount or the server.
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x4d44:      // MSDOS_SUPER_MAGIC
    case 0x2011BAB0:  // EXFAT_SUPER_MAGIC
    case 0x65735546:  // FUSE_SUPER_MAGIC
    case 0x6969:      // NFS_SUPER_MAGIC
    case 0x517B:      // SMB_SUPER_MAGIC
    case 0xFF534D42:  // CIFS_SUPER_MAGIC
    case 0xFE534D42:  // SMB2_SUPER_MAGIC
    case 0x01021997:  // V9FS_MAGIC
    case 0x5346414F:  // AFS_FS_MAGIC
    case 0x00C36400:  // CEPH_SUPER_MAGIC
      return false;
    default:
      return true;
  }
}

KnownFaults KnownFaultsOf(const Directory& dir) {
  // The file systems known to do wrong, by the type the table of mounts gives them
  // (docs/reliability.md tells how each was found).
  static constexpr struct {
    std::string_view type;
    KnownFaults faults;
  } kKnown[] = {{"fuse.fusefat", {.readsWrongInParallel = true, .damagesMovedFiles = true}}};
  const Handle mounts(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
  std::string table;
  if (!mounts.IsOpen() || ReadWholeFile(mounts, table)) return {};
  const std::string type = FileSystemTypeAt(table, FullPathOf(dir, dir.path));
  for (const auto& known : kKnown) {
    if (known.type == type) return known.faults;
  }
  return {};
}

std::error_code HandleIdentity(const Handle& file, FileIdentity& out) {
  struct stat st {};
  if (::fstat(file.Native(), &st) != 0) return LastError();
  out = IdentityOf(st);
  out.changed = 0;
  return {};
}

std::error_code EntryIdentity(const Directory& dir, const std::string& name, FileIdentity& out) {
  struct stat st {};
  if (::fstatat(Fd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return LastError();
  out = IdentityOf(st);
  out.changed = 0;
  return {};
}

std::string FullPathOf(const Directory& dir, const std::string& typed) {
  // The kernel names the directory an open descriptor stands for, also after a rename.
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(Fd(dir));
  const auto length = ::readlink(link.c_str(), path, sizeof path - 1);
  if (length > 0 && path[0] == '/') return std::string(path, static_cast<std::size_t>(length));
  char* resolved = ::realpath(typed.c_str(), nullptr);
  if (!resolved) return typed;
  std::string full(resolved);
  ::free(resolved);
  return full;
}

namespace {

// Makes every missing directory of an absolute path, as `mkdir -p` does, for its owner only.
std::error_code MakeDirectories(const std::string& path) {
  for (std::size_t at = 1;; ++at) {
    at = path.find('/', at);
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return LastError();
    if (at == std::string::npos) return {};
  }
}

}  // namespace

std::error_code OpenStateDirectory(bool make, Directory& out, std::string& path) {
  // The base directory for state, as the XDG base directory rules name it: a relative value
  // counts as none.
  std::string base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      const passwd* user = ::getpwuid(::getuid());
      home = user ? user->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') return std::make_error_code(std::errc::no_such_file_or_directory);
    base = std::string(home) + "/.local/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  path = base + "/ordalo";
  if (make) {
    if (const auto error = MakeDirectories(path)) return error;
  }
  return OpenDirectory(path, out);
}

std::error_code CreateOwnFile(const Directory& dir, const std::string& name, Handle& out) {
  const int fd = ::openat(Fd(dir), name.c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return LastError();
  out = Handle(fd);
  return {};
}

std::error_code OpenOwnFile(const Directory& dir, const std::string& name, bool forWriting,
                            Handle& out) {
  const int access = forWriting ? O_RDWR | O_APPEND : O_RDONLY;
  const int fd = ::openat(Fd(dir), name.c_str(), access | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return LastError();
  out = Handle(fd);
  return {};
}

std::error_code AppendToFile(const Handle& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto n = ::write(file.Native(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastError();
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::error_code SyncFile(const Handle& file) {
  if (::fdatasync(file.Native()) != 0) return LastError();
  return {};
}

std::error_code SyncDirectory(const Directory& dir) {
  if (::fsync(Fd(dir)) != 0) return LastError();
  return {};
}

std::error_code ReadWholeFile(const Handle& file, std::string& out) {
  out.clear();
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    const auto n = ::pread(file.Native(), buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastError();
    if (n == 0) return {};
    out.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

std::error_code LockFile(const Handle& file) {
  while (::flock(file.Native(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return std::make_error_code(std::errc::device_or_resource_busy);
    return LastError();
  }
  return {};
}

std::error_code RemoveFile(const Directory& dir, const std::string& name) {
  if (::unlinkat(Fd(dir), name.c_str(), 0) != 0) return LastError();
  return {};
}

}  // namespace ordalo::platform
