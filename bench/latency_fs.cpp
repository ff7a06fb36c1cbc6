// SPDX-License-Identifier: MIT
// A share on the local disk: a file system in user space that passes a directory through and
// answers every request only after a fixed delay, as a server across a network does. Requests
// are served in parallel, each on a thread of its own, so that requests in flight overlap as
// they do on a share; each kind of request is counted, so that a benchmark can say where a
// run's requests go.
//
//   bench_latency_fs [--delay-us N] [--threads T] [--timeout S] [--refuse-noreplace]
//                    [--readdirplus] [--serial-lookups] [--counts FILE] [--lookups FILE]
//                    [--refuse-open NAME]... [--fail-read NAME]... SOURCE MOUNTPOINT
//
// --delay-us is the delay added to each request (default 2000; forgets, which the kernel sends
// without waiting for an answer, get none). --threads is the most requests served at once
// (default 64). --timeout is how long the kernel may keep a name or attributes it was told
// (default 1 s, as most network file systems keep them; negative answers are not kept).
// --refuse-noreplace answers a rename that must not replace its target with EINVAL, as an
// SFTP server does, instead of passing it through. --readdirplus lets a listing carry each
// entry's attributes, as NFS does; without it every name is looked up on its own. Lookups in
// one directory are sent in parallel, as the kernel's own network clients send them (the layer
// tells the kernel so itself: Debian 12's libfuse takes the capability but never passes it on);
// --serial-lookups has the kernel send them one at a time, as it does for a FUSE client built on
// a libfuse before 3.16, such as sshfs on Debian 12.
//
// --refuse-open answers every open of a file of that name with EACCES, --fail-read every read
// of one with EIO (its open succeeds): a file the system truly will not read, for root too,
// while it can still be listed, looked at, renamed and removed. The tests sort folders with such
// a file in them; each option may be given more than once.
//
// The counts are "kind<TAB>requests" lines; lookup-in-root counts the lookups of names in SOURCE
// itself, answered all requests but forgets, most-in-flight the most requests served at once.
// They are written to FILE when the file system is unmounted and whenever the program gets
// SIGUSR1. --lookups writes a line for each lookup of a name in SOURCE itself, as it comes:
// "thread<TAB>seconds<TAB>name", the thread being the one that asked (the kernel tells it with
// each request) and the seconds those of the monotonic clock, so that a run's lookups can be
// told apart by the thread that made them (the run's own, or a reader's ahead of it).
//
// Files keep their inode numbers (the kernel is given the source's), hard links stay one inode
// under two names, and a rename's flags (RENAME_NOREPLACE, RENAME_EXCHANGE) reach the source
// file system as they came. Runs in the foreground until unmounted (fusermount3 -u MOUNTPOINT).
#define FUSE_USE_VERSION FUSE_MAKE_VERSION(3, 12)
#include <dirent.h>
#include <fcntl.h>
#include <fuse_lowlevel.h>
#include <linux/fuse.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every kind of request the layer answers, in the order the counts are written.
enum Kind {
  kLookup,
  kForget,
  kGetattr,
  kSetattr,
  kReadlink,
  kMknod,
  kMkdir,
  kUnlink,
  kRmdir,
  kSymlink,
  kRename,
  kLink,
  kOpen,
  kRead,
  kWrite,
  kFlush,
  kRelease,
  kFsync,
  kOpendir,
  kReaddir,
  kReleasedir,
  kFsyncdir,
  kStatfs,
  kAccess,
  kCreate,
  kXattr,
  kKinds
};
constexpr const char* kKindNames[kKinds] = {
    "lookup",   "forget", "getattr", "setattr", "readlink", "mknod",   "mkdir",
    "unlink",   "rmdir",  "symlink", "rename",  "link",     "open",    "read",
    "write",    "flush",  "release", "fsync",   "opendir",  "readdir", "releasedir",
    "fsyncdir", "statfs", "access",  "create",  "xattr"};

// A file the kernel knows, held by an O_PATH descriptor; the kernel's node id is its address.
struct Inode {
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  std::uint64_t lookups = 0;
  int refusal = 0;  // a Refusal, given by the name it was first looked up by; 0 for none
};

// Which of the two refusals a file's inode carries.
enum Refusal { kOpenRefused = 1, kReadFails = 2 };

struct DirHandle {
  DIR* stream = nullptr;
  off_t offset = 0;
  dirent* pending = nullptr;
};

struct Layer {
  long delayUs = 2000;
  double timeout = 1.0;
  bool refuseNoReplace = false;
  bool readdirPlus = false;
  bool serialLookups = false;
  std::atomic<std::uint64_t> initRequest{0};  // the kernel's INIT, whose answer gets the flag
  std::string countsPath;
  std::map<std::string, int> refusals;  // a file's name, and its Refusal
  std::FILE* lookupsLog = nullptr;
  std::mutex lookupsMutex;
  Inode root;
  std::mutex mutex;
  std::map<std::pair<dev_t, ino_t>, Inode*> inodes;
  std::atomic<std::uint64_t> counts[kKinds] = {};
  std::atomic<std::uint64_t> refusedRenames{0};
  std::atomic<std::uint64_t> rootLookups{0};  // lookups of names in the mounted directory itself
  std::atomic<std::uint64_t> noReplaceRenames{0};
  std::atomic<int> inFlight{0};
  std::atomic<int> mostInFlight{0};
};

Layer* TheLayer(fuse_req_t req) {
  return static_cast<Layer*>(fuse_req_userdata(req));
}

Inode& InodeOf(fuse_req_t req, fuse_ino_t ino) {
  return ino == FUSE_ROOT_ID ? TheLayer(req)->root : *reinterpret_cast<Inode*>(ino);
}

std::string ProcPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// Counts the request and holds it for the delay, measured from its arrival; the request is
// carried out when the delay is over, as the server at the far end of a link would.
class Request {
 public:
  Request(fuse_req_t req, Kind kind, bool delayed = true) : layer_(*TheLayer(req)) {
    layer_.counts[kind].fetch_add(1, std::memory_order_relaxed);
    const int now = layer_.inFlight.fetch_add(1) + 1;
    int most = layer_.mostInFlight.load();
    while (now > most && !layer_.mostInFlight.compare_exchange_weak(most, now)) {
    }
    if (!delayed || layer_.delayUs <= 0) return;
    timespec until{};
    ::clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += (layer_.delayUs % 1000000) * 1000;
    until.tv_sec += layer_.delayUs / 1000000 + until.tv_nsec / 1000000000;
    until.tv_nsec %= 1000000000;
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
  }
  ~Request() { layer_.inFlight.fetch_sub(1); }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

 private:
  Layer& layer_;
};

void WriteCounts(Layer& layer) {
  if (layer.countsPath.empty()) return;
  const std::string partial = layer.countsPath + ".partial";
  FILE* out = std::fopen(partial.c_str(), "w");
  if (!out) {
    std::perror(partial.c_str());
    return;
  }
  std::uint64_t total = 0;
  for (int kind = 0; kind < kKinds; ++kind) {
    const std::uint64_t count = layer.counts[kind].load();
    total += kind == kForget ? 0 : count;
    if (count)
      std::fprintf(out, "%s\t%llu\n", kKindNames[kind], static_cast<unsigned long long>(count));
  }
  std::fprintf(out, "rename-noreplace\t%llu\n",
               static_cast<unsigned long long>(layer.noReplaceRenames.load()));
  std::fprintf(out, "rename-refused\t%llu\n",
               static_cast<unsigned long long>(layer.refusedRenames.load()));
  std::fprintf(out, "lookup-in-root\t%llu\n",
               static_cast<unsigned long long>(layer.rootLookups.load()));
  std::fprintf(out, "answered\t%llu\n", static_cast<unsigned long long>(total));
  std::fprintf(out, "most-in-flight\t%d\n", layer.mostInFlight.load());
  std::fclose(out);
  if (std::rename(partial.c_str(), layer.countsPath.c_str()) != 0)
    std::perror(layer.countsPath.c_str());
}

// Looks NAME up in PARENT and fills the kernel's entry; a file met before gets its node again.
int LookUp(fuse_req_t req, fuse_ino_t parent, const char* name, fuse_entry_param& entry) {
  Layer& layer = *TheLayer(req);
  std::memset(&entry, 0, sizeof entry);
  const int fd = ::openat(InodeOf(req, parent).fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  if (::fstatat(fd, "", &entry.attr, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  Inode* inode = nullptr;
  {
    std::lock_guard lock(layer.mutex);
    auto& slot = layer.inodes[{entry.attr.st_dev, entry.attr.st_ino}];
    if (!slot) {
      const auto refused = layer.refusals.find(name);
      slot = new Inode{fd, entry.attr.st_dev, entry.attr.st_ino, 0,
                       refused == layer.refusals.end() ? 0 : refused->second};
    } else {
      ::close(fd);
    }
    inode = slot;
    ++inode->lookups;
  }
  entry.ino = reinterpret_cast<fuse_ino_t>(inode);
  entry.attr_timeout = layer.timeout;
  entry.entry_timeout = layer.timeout;
  return 0;
}

void ReplyEntry(fuse_req_t req, fuse_ino_t parent, const char* name) {
  fuse_entry_param entry;
  const int error = LookUp(req, parent, name, entry);
  if (error) {
    fuse_reply_err(req, error);
  } else {
    fuse_reply_entry(req, &entry);
  }
}

void ReplyAttr(fuse_req_t req, fuse_ino_t ino) {
  struct stat st {};
  if (::fstatat(InodeOf(req, ino).fd, "", &st, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0) {
    fuse_reply_err(req, errno);
    return;
  }
  fuse_reply_attr(req, &st, TheLayer(req)->timeout);
}

void ReplyStatus(fuse_req_t req, int result) {
  fuse_reply_err(req, result == 0 ? 0 : errno);
}

void Forget(fuse_req_t req, fuse_ino_t ino, std::uint64_t count) {
  if (ino == FUSE_ROOT_ID) return;
  Layer& layer = *TheLayer(req);
  Inode* inode = reinterpret_cast<Inode*>(ino);
  std::lock_guard lock(layer.mutex);
  inode->lookups -= std::min(count, inode->lookups);
  if (inode->lookups == 0) {
    layer.inodes.erase({inode->dev, inode->ino});
    ::close(inode->fd);
    delete inode;
  }
}

void OnInit(void* userdata, fuse_conn_info* conn) {
  const Layer& layer = *static_cast<Layer*>(userdata);
  // Lookups and listings in one directory run in parallel, as a network client sends them.
  if (conn->capable & FUSE_CAP_PARALLEL_DIROPS) conn->want |= FUSE_CAP_PARALLEL_DIROPS;
  if (!layer.readdirPlus) conn->want &= ~(FUSE_CAP_READDIRPLUS | FUSE_CAP_READDIRPLUS_AUTO);
  // Read-ahead and other background requests may overlap as much as foreground ones.
  conn->max_background = 64;
  conn->congestion_threshold = 48;
}

void OnLookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
  Request request(req, kLookup);
  Layer& layer = *TheLayer(req);
  if (parent == FUSE_ROOT_ID) {
    layer.rootLookups.fetch_add(1, std::memory_order_relaxed);
    if (layer.lookupsLog) {
      timespec now{};
      ::clock_gettime(CLOCK_MONOTONIC, &now);
      const std::lock_guard lock(layer.lookupsMutex);
      std::fprintf(layer.lookupsLog, "%d\t%lld.%09ld\t%s\n",
                   static_cast<int>(fuse_req_ctx(req)->pid), static_cast<long long>(now.tv_sec),
                   now.tv_nsec, name);
    }
  }
  ReplyEntry(req, parent, name);
}

void OnForget(fuse_req_t req, fuse_ino_t ino, std::uint64_t count) {
  Request request(req, kForget, false);
  Forget(req, ino, count);
  fuse_reply_none(req);
}

void OnForgetMulti(fuse_req_t req, std::size_t count, fuse_forget_data* forgets) {
  Request request(req, kForget, false);
  for (std::size_t i = 0; i < count; ++i) Forget(req, forgets[i].ino, forgets[i].nlookup);
  fuse_reply_none(req);
}

void OnGetattr(fuse_req_t req, fuse_ino_t ino, fuse_file_info*) {
  Request request(req, kGetattr);
  ReplyAttr(req, ino);
}

void OnSetattr(fuse_req_t req, fuse_ino_t ino, struct stat* attr, int valid, fuse_file_info* fi) {
  Request request(req, kSetattr);
  const Inode& inode = InodeOf(req, ino);
  const std::string path = ProcPath(inode.fd);
  int result = 0;
  if (valid & FUSE_SET_ATTR_MODE) result = ::chmod(path.c_str(), attr->st_mode);
  if (result == 0 && (valid & (FUSE_SET_ATTR_UID | FUSE_SET_ATTR_GID))) {
    result = ::fchownat(inode.fd, "", (valid & FUSE_SET_ATTR_UID) ? attr->st_uid : -1u,
                        (valid & FUSE_SET_ATTR_GID) ? attr->st_gid : -1u,
                        AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW);
  }
  if (result == 0 && (valid & FUSE_SET_ATTR_SIZE)) {
    result = fi ? ::ftruncate(static_cast<int>(fi->fh), attr->st_size)
                : ::truncate(path.c_str(), attr->st_size);
  }
  if (result == 0 && (valid & (FUSE_SET_ATTR_ATIME | FUSE_SET_ATTR_MTIME))) {
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (valid & FUSE_SET_ATTR_ATIME_NOW)
      times[0].tv_nsec = UTIME_NOW;
    else if (valid & FUSE_SET_ATTR_ATIME)
      times[0] = attr->st_atim;
    if (valid & FUSE_SET_ATTR_MTIME_NOW)
      times[1].tv_nsec = UTIME_NOW;
    else if (valid & FUSE_SET_ATTR_MTIME)
      times[1] = attr->st_mtim;
    result = fi ? ::futimens(static_cast<int>(fi->fh), times)
                : ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
  if (result != 0) {
    fuse_reply_err(req, errno);
    return;
  }
  ReplyAttr(req, ino);
}

void OnReadlink(fuse_req_t req, fuse_ino_t ino) {
  Request request(req, kReadlink);
  std::vector<char> target(PATH_MAX + 1);
  const ssize_t length = ::readlinkat(InodeOf(req, ino).fd, "", target.data(), PATH_MAX);
  if (length < 0) {
    fuse_reply_err(req, errno);
    return;
  }
  target[length] = '\0';
  fuse_reply_readlink(req, target.data());
}

void OnMknod(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode, dev_t rdev) {
  Request request(req, kMknod);
  if (::mknodat(InodeOf(req, parent).fd, name, mode, rdev) != 0) {
    fuse_reply_err(req, errno);
    return;
  }
  ReplyEntry(req, parent, name);
}

void OnMkdir(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode) {
  Request request(req, kMkdir);
  if (::mkdirat(InodeOf(req, parent).fd, name, mode) != 0) {
    fuse_reply_err(req, errno);
    return;
  }
  ReplyEntry(req, parent, name);
}

void OnUnlink(fuse_req_t req, fuse_ino_t parent, const char* name) {
  Request request(req, kUnlink);
  ReplyStatus(req, ::unlinkat(InodeOf(req, parent).fd, name, 0));
}

void OnRmdir(fuse_req_t req, fuse_ino_t parent, const char* name) {
  Request request(req, kRmdir);
  ReplyStatus(req, ::unlinkat(InodeOf(req, parent).fd, name, AT_REMOVEDIR));
}

void OnSymlink(fuse_req_t req, const char* link, fuse_ino_t parent, const char* name) {
  Request request(req, kSymlink);
  if (::symlinkat(link, InodeOf(req, parent).fd, name) != 0) {
    fuse_reply_err(req, errno);
    return;
  }
  ReplyEntry(req, parent, name);
}

void OnRename(fuse_req_t req, fuse_ino_t parent, const char* name, fuse_ino_t newParent,
              const char* newName, unsigned int flags) {
  Request request(req, kRename);
  Layer& layer = *TheLayer(req);
  if (flags & RENAME_NOREPLACE) {
    layer.noReplaceRenames.fetch_add(1, std::memory_order_relaxed);
    if (layer.refuseNoReplace) {
      layer.refusedRenames.fetch_add(1, std::memory_order_relaxed);
      fuse_reply_err(req, EINVAL);
      return;
    }
  }
  ReplyStatus(
      req, ::renameat2(InodeOf(req, parent).fd, name, InodeOf(req, newParent).fd, newName, flags));
}

void OnLink(fuse_req_t req, fuse_ino_t ino, fuse_ino_t newParent, const char* newName) {
  Request request(req, kLink);
  // The held O_PATH descriptor names the file itself, whichever name it was found by.
  if (::linkat(AT_FDCWD, ProcPath(InodeOf(req, ino).fd).c_str(), InodeOf(req, newParent).fd,
               newName, AT_SYMLINK_FOLLOW) != 0) {
    fuse_reply_err(req, errno);
    return;
  }
  ReplyEntry(req, newParent, newName);
}

void OnOpen(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
  Request request(req, kOpen);
  if (InodeOf(req, ino).refusal == kOpenRefused) {
    fuse_reply_err(req, EACCES);
    return;
  }
  const int fd = ::open(ProcPath(InodeOf(req, ino).fd).c_str(), fi->flags & ~O_NOFOLLOW);
  if (fd < 0) {
    fuse_reply_err(req, errno);
    return;
  }
  fi->fh = static_cast<std::uint64_t>(fd);
  fi->keep_cache = 0;
  fuse_reply_open(req, fi);
}

void OnCreate(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode,
              fuse_file_info* fi) {
  Request request(req, kCreate);
  // An open that may make the file is an open too.
  if (const auto refused = TheLayer(req)->refusals.find(name);
      refused != TheLayer(req)->refusals.end() && refused->second == kOpenRefused) {
    fuse_reply_err(req, EACCES);
    return;
  }
  const int fd = ::openat(InodeOf(req, parent).fd, name, (fi->flags | O_CREAT) & ~O_NOFOLLOW, mode);
  if (fd < 0) {
    fuse_reply_err(req, errno);
    return;
  }
  fuse_entry_param entry;
  const int error = LookUp(req, parent, name, entry);
  if (error) {
    ::close(fd);
    fuse_reply_err(req, error);
    return;
  }
  fi->fh = static_cast<std::uint64_t>(fd);
  fuse_reply_create(req, &entry, fi);
}

void OnRead(fuse_req_t req, fuse_ino_t ino, std::size_t size, off_t offset, fuse_file_info* fi) {
  Request request(req, kRead);
  if (InodeOf(req, ino).refusal == kReadFails) {
    fuse_reply_err(req, EIO);
    return;
  }
  std::vector<char> buffer(size);
  const ssize_t got = ::pread(static_cast<int>(fi->fh), buffer.data(), size, offset);
  if (got < 0) {
    fuse_reply_err(req, errno);
    return;
  }
  fuse_reply_buf(req, buffer.data(), static_cast<std::size_t>(got));
}

void OnWrite(fuse_req_t req, fuse_ino_t, const char* data, std::size_t size, off_t offset,
             fuse_file_info* fi) {
  Request request(req, kWrite);
  const ssize_t put = ::pwrite(static_cast<int>(fi->fh), data, size, offset);
  if (put < 0) {
    fuse_reply_err(req, errno);
    return;
  }
  fuse_reply_write(req, static_cast<std::size_t>(put));
}

void OnFlush(fuse_req_t req, fuse_ino_t, fuse_file_info* fi) {
  Request request(req, kFlush);
  ReplyStatus(req, ::close(::dup(static_cast<int>(fi->fh))));
}

void OnRelease(fuse_req_t req, fuse_ino_t, fuse_file_info* fi) {
  Request request(req, kRelease);
  ::close(static_cast<int>(fi->fh));
  fuse_reply_err(req, 0);
}

void OnFsync(fuse_req_t req, fuse_ino_t, int dataOnly, fuse_file_info* fi) {
  Request request(req, kFsync);
  const int fd = static_cast<int>(fi->fh);
  ReplyStatus(req, dataOnly ? ::fdatasync(fd) : ::fsync(fd));
}

void OnOpendir(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
  Request request(req, kOpendir);
  const int fd = ::openat(InodeOf(req, ino).fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* stream = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!stream) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    fuse_reply_err(req, error);
    return;
  }
  fi->fh = reinterpret_cast<std::uint64_t>(new DirHandle{stream, 0, nullptr});
  fuse_reply_open(req, fi);
}

// Fills one answer of a listing; with readdirplus each entry is looked up as it is listed.
void ReadDirectory(fuse_req_t req, fuse_ino_t ino, std::size_t size, off_t offset,
                   fuse_file_info* fi, bool plus) {
  auto& dir = *reinterpret_cast<DirHandle*>(fi->fh);
  if (offset != dir.offset) {
    ::seekdir(dir.stream, offset);
    dir.pending = nullptr;
    dir.offset = offset;
  }
  std::vector<char> buffer(size);
  std::size_t used = 0;
  while (true) {
    if (!dir.pending) {
      errno = 0;
      dir.pending = ::readdir(dir.stream);
      if (!dir.pending) {
        if (errno && used == 0) {
          fuse_reply_err(req, errno);
          return;
        }
        break;
      }
    }
    const dirent& entry = *dir.pending;
    const off_t next = entry.d_off;
    const bool dot = std::strcmp(entry.d_name, ".") == 0 || std::strcmp(entry.d_name, "..") == 0;
    std::size_t needed = 0;
    if (plus && !dot) {
      fuse_entry_param found;
      if (LookUp(req, ino, entry.d_name, found) != 0) {
        dir.pending = nullptr;
        dir.offset = next;
        continue;
      }
      needed = fuse_add_direntry_plus(req, buffer.data() + used, size - used, entry.d_name, &found,
                                      next);
      if (needed > size - used) Forget(req, found.ino, 1);
    } else {
      // "." and ".." go without a node of their own (node id 0), which the kernel looks up
      // itself when it needs one.
      fuse_entry_param bare{};
      bare.attr.st_ino = entry.d_ino;
      bare.attr.st_mode = static_cast<mode_t>(DTTOIF(entry.d_type));
      needed = plus ? fuse_add_direntry_plus(req, buffer.data() + used, size - used, entry.d_name,
                                             &bare, next)
                    : fuse_add_direntry(req, buffer.data() + used, size - used, entry.d_name,
                                        &bare.attr, next);
    }
    if (needed > size - used) break;
    used += needed;
    dir.pending = nullptr;
    dir.offset = next;
  }
  fuse_reply_buf(req, buffer.data(), used);
}

void OnReaddir(fuse_req_t req, fuse_ino_t ino, std::size_t size, off_t offset, fuse_file_info* fi) {
  Request request(req, kReaddir);
  ReadDirectory(req, ino, size, offset, fi, false);
}

void OnReaddirPlus(fuse_req_t req, fuse_ino_t ino, std::size_t size, off_t offset,
                   fuse_file_info* fi) {
  Request request(req, kReaddir);
  ReadDirectory(req, ino, size, offset, fi, true);
}

void OnReleasedir(fuse_req_t req, fuse_ino_t, fuse_file_info* fi) {
  Request request(req, kReleasedir);
  auto* dir = reinterpret_cast<DirHandle*>(fi->fh);
  ::closedir(dir->stream);
  delete dir;
  fuse_reply_err(req, 0);
}

void OnFsyncdir(fuse_req_t req, fuse_ino_t, int dataOnly, fuse_file_info* fi) {
  Request request(req, kFsyncdir);
  const int fd = ::dirfd(reinterpret_cast<DirHandle*>(fi->fh)->stream);
  ReplyStatus(req, dataOnly ? ::fdatasync(fd) : ::fsync(fd));
}

void OnStatfs(fuse_req_t req, fuse_ino_t ino) {
  Request request(req, kStatfs);
  struct statvfs st {};
  if (::fstatvfs(InodeOf(req, ino).fd, &st) != 0) {
    fuse_reply_err(req, errno);
    return;
  }
  fuse_reply_statfs(req, &st);
}

void OnAccess(fuse_req_t req, fuse_ino_t ino, int mask) {
  Request request(req, kAccess);
  ReplyStatus(req, ::access(ProcPath(InodeOf(req, ino).fd).c_str(), mask));
}

// Extended attributes are not passed through; the kernel stops asking after the first answer.
void OnGetxattr(fuse_req_t req, fuse_ino_t, const char*, std::size_t) {
  Request request(req, kXattr);
  fuse_reply_err(req, ENOSYS);
}

void OnListxattr(fuse_req_t req, fuse_ino_t, std::size_t) {
  Request request(req, kXattr);
  fuse_reply_err(req, ENOSYS);
}

// The session's reads and writes on /dev/fuse, passed on as they are, except that the answer to
// the kernel's INIT allows parallel lookups and listings (FUSE_PARALLEL_DIROPS): the libfuse
// of Debian 12 takes the capability but never tells the kernel.
ssize_t ReadRequest(int fd, void* buffer, std::size_t size, void* userdata) {
  const ssize_t got = ::read(fd, buffer, size);
  const auto* header = static_cast<const fuse_in_header*>(buffer);
  if (got >= static_cast<ssize_t>(sizeof *header) && header->opcode == FUSE_INIT)
    static_cast<Layer*>(userdata)->initRequest = header->unique;
  return got;
}

ssize_t WriteAnswer(int fd, iovec* parts, int count, void* userdata) {
  const Layer& layer = *static_cast<Layer*>(userdata);
  const auto* header = static_cast<const fuse_out_header*>(parts[0].iov_base);
  constexpr std::size_t kFlagsEnd = offsetof(fuse_init_out, flags) + sizeof(std::uint32_t);
  if (layer.serialLookups || count < 2 || header->unique != layer.initRequest ||
      header->error != 0 || parts[1].iov_len < kFlagsEnd)
    return ::writev(fd, parts, count);
  std::vector<char> init(static_cast<const char*>(parts[1].iov_base),
                         static_cast<const char*>(parts[1].iov_base) + parts[1].iov_len);
  std::uint32_t flags = 0;
  std::memcpy(&flags, init.data() + offsetof(fuse_init_out, flags), sizeof flags);
  flags |= FUSE_PARALLEL_DIROPS;
  std::memcpy(init.data() + offsetof(fuse_init_out, flags), &flags, sizeof flags);
  std::vector<iovec> changed(parts, parts + count);
  changed[1].iov_base = init.data();
  return ::writev(fd, changed.data(), count);
}

fuse_lowlevel_ops Operations() {
  fuse_lowlevel_ops ops{};
  ops.init = OnInit;
  ops.lookup = OnLookup;
  ops.forget = OnForget;
  ops.forget_multi = OnForgetMulti;
  ops.getattr = OnGetattr;
  ops.setattr = OnSetattr;
  ops.readlink = OnReadlink;
  ops.mknod = OnMknod;
  ops.mkdir = OnMkdir;
  ops.unlink = OnUnlink;
  ops.rmdir = OnRmdir;
  ops.symlink = OnSymlink;
  ops.rename = OnRename;
  ops.link = OnLink;
  ops.open = OnOpen;
  ops.create = OnCreate;
  ops.read = OnRead;
  ops.write = OnWrite;
  ops.flush = OnFlush;
  ops.release = OnRelease;
  ops.fsync = OnFsync;
  ops.opendir = OnOpendir;
  ops.readdir = OnReaddir;
  ops.readdirplus = OnReaddirPlus;
  ops.releasedir = OnReleasedir;
  ops.fsyncdir = OnFsyncdir;
  ops.statfs = OnStatfs;
  ops.access = OnAccess;
  ops.getxattr = OnGetxattr;
  ops.listxattr = OnListxattr;
  return ops;
}

// Writes the counts whenever SIGUSR1 comes, outside any signal handler.
void* CountsOnSignal(void* userdata) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGUSR1);
  while (true) {
    int signal = 0;
    if (sigwait(&set, &signal) == 0) WriteCounts(*static_cast<Layer*>(userdata));
  }
  return nullptr;
}

int Usage() {
  std::fprintf(
      stderr,
      "usage: bench_latency_fs [--delay-us N] [--threads T] [--timeout S] "
      "[--refuse-noreplace] [--readdirplus] [--serial-lookups] [--counts FILE] "
      "[--lookups FILE] [--refuse-open NAME]... [--fail-read NAME]... SOURCE MOUNTPOINT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  static Layer layer;
  int threads = 64;
  std::vector<std::string> places;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--delay-us" && hasValue) {
      layer.delayUs = std::atol(argv[++i]);
    } else if (arg == "--threads" && hasValue) {
      threads = std::atoi(argv[++i]);
    } else if (arg == "--timeout" && hasValue) {
      layer.timeout = std::atof(argv[++i]);
    } else if (arg == "--counts" && hasValue) {
      layer.countsPath = argv[++i];
    } else if (arg == "--lookups" && hasValue) {
      layer.lookupsLog = std::fopen(argv[++i], "we");
      if (!layer.lookupsLog) {
        std::perror(argv[i]);
        return 1;
      }
    } else if (arg == "--refuse-noreplace") {
      layer.refuseNoReplace = true;
    } else if (arg == "--readdirplus") {
      layer.readdirPlus = true;
    } else if (arg == "--serial-lookups") {
      layer.serialLookups = true;
    } else if (arg == "--refuse-open" && hasValue) {
      layer.refusals[argv[++i]] = kOpenRefused;
    } else if (arg == "--fail-read" && hasValue) {
      layer.refusals[argv[++i]] = kReadFails;
    } else if (!arg.starts_with("--")) {
      places.push_back(arg);
    } else {
      return Usage();
    }
  }
  if (places.size() != 2 || threads < 1 || layer.delayUs < 0) return Usage();

  // Every file the kernel knows is held open here.
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  layer.root.fd = ::open(places[0].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (layer.root.fd < 0) {
    std::perror(places[0].c_str());
    return 1;
  }
  // Delays of a few hundred microseconds must not grow by the kernel's default timer slack;
  // the threads that serve requests inherit it.
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
  pthread_t countsThread;
  pthread_create(&countsThread, nullptr, CountsOnSignal, &layer);
  pthread_detach(countsThread);

  const std::string name = "fsname=ordalo-latency,subtype=latency";
  char* fuseArgv[] = {argv[0], const_cast<char*>("-o"), const_cast<char*>(name.c_str())};
  fuse_args args = FUSE_ARGS_INIT(3, fuseArgv);
  const fuse_lowlevel_ops ops = Operations();
  fuse_session* session = fuse_session_new(&args, &ops, sizeof ops, &layer);
  if (!session) return 1;
  int status = 1;
  if (fuse_set_signal_handlers(session) == 0) {
    fuse_custom_io io{};
    io.read = ReadRequest;
    io.writev = WriteAnswer;
    if (fuse_session_mount(session, places[1].c_str()) == 0) {
      if (fuse_session_custom_io(session, &io, fuse_session_fd(session)) == 0) {
        fuse_loop_config* config = fuse_loop_cfg_create();
        fuse_loop_cfg_set_max_threads(config, static_cast<unsigned>(threads));
        fuse_loop_cfg_set_idle_threads(config, static_cast<unsigned>(threads));
        // Unmounting ends the loop with 0, a signal with its number; an error is negative.
        status = fuse_session_loop_mt(session, config) < 0 ? 1 : 0;
        fuse_loop_cfg_destroy(config);
      }
      fuse_session_unmount(session);
    }
    fuse_remove_signal_handlers(session);
  }
  fuse_session_destroy(session);
  WriteCounts(layer);
  if (layer.lookupsLog) std::fclose(layer.lookupsLog);
  return status;
}
