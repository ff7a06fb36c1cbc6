// SPDX-License-Identifier: MIT
#include "ChildProcess.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "TestFiles.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#endif

namespace testing_files {

#ifdef _WIN32

// Runs test code in a forked child and puts a time bound on a whole test. On POSIX, RunInChild
// carries the body's text back through a pipe and its return value through the exit status, and
// CanWorkUnprivileged is a probe built on it. On Windows the child functions throw, do nothing or
// answer false, while the two Hold functions open real handles; on POSIX those return empty ones.
// ScopedHangLimit is shared by both: a watcher thread and the destructor meet over a mutex-guarded
// flag.
const char* const kWhyNoUnprivilegedChild =
    "Windows has no fork and no user nobody, and wine grants every right: no child process "
    "can run where permissions bind";

ChildResult RunInChild(const std::function<int(std::string&)>&, std::chrono::milliseconds, bool) {
  throw std::runtime_error(kWhyNoUnprivilegedChild);
}

void GiveToNobody(const std::filesystem::path&) {}

bool CanWorkUnprivileged(const std::filesystem::path&) {
  return false;
}

ordalo::platform::Handle HoldOpenForWriting(const std::filesystem::path& file) {
  // FILE_SHARE_READ lets others read, but an opener whose own share mode omits FILE_SHARE_WRITE is
  // refused while this handle lives.
  return ordalo::platform::Handle(::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                                nullptr));
}

ordalo::platform::Handle HoldUnshared(const std::filesystem::path& path) {
  // A directory can only be opened with FILE_FLAG_BACKUP_SEMANTICS; share mode 0 is what refuses
  // the other opens.
  return ordalo::platform::Handle(::CreateFileW(
      path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

#else

const char* const kWhyNoUnprivilegedChild =
    "no child process can become the user nobody and write in the sandbox (needs CAP_SETUID "
    "and a temporary directory others can reach)";

namespace {

bool BecomeNobody() {
  if (::geteuid() != 0) return true;  // already an ordinary user
  // Its journals go where it may write.
  ::setenv("XDG_STATE_HOME", UnprivilegedStateHome().c_str(), 1);
  // The order matters: once setuid has given up root, the process may no longer change its groups.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const auto n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

ChildResult RunInChild(const std::function<int(std::string& out)>& body,
                       std::chrono::milliseconds limit, bool unprivileged) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(pipeFds[0]);
    // Stays the exit code when BecomeNobody fails, in which case the body never runs.
    int code = kCannotDropPrivileges;
    std::string out;
    if (!unprivileged || BecomeNobody()) {
      try {
        code = body(out);
      } catch (const std::exception& e) {
        out += std::string("exception: ") + e.what();
        code = 70;
      }
    }
    // Output is sent only after the body has ended, so a body killed at the limit delivers none of
    // its text.
    WriteAll(pipeFds[1], out);
    ::_exit(code);  // no atexit handlers or destructors of the parent's objects
  }
  ::close(pipeFds[1]);

  ChildResult result;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool eof = false;
  // The pipe is drained before waitpid, since a child with more output than the pipe holds would
  // block in write and never exit. End of file comes once every write end is closed, which is why
  // the parent closed its own.
  while (!eof) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The cast drops fractions, so with 0.4 ms left this is 0 and counts as timed out.
    if (left.count() <= 0) break;
    pollfd p{pipeFds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[4096];
    const auto n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      eof = true;
    else
      result.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  if (!eof) {
    result.timedOut = true;
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  // Reaps the child even after SIGKILL, so no zombie remains; a signal that interrupts the wait
  // only repeats it.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

void GiveToNobody(const std::filesystem::path& root) {
  if (::geteuid() != 0) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  // lchown changes a symbolic link itself, not its target, so nothing outside the tree changes
  // owner.
  if (::lchown(root.c_str(), kNobody, kNobody) != 0)
    throw std::runtime_error("cannot hand " + root.string() + " to nobody");
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (::lchown(it->path().c_str(), kNobody, kNobody) != 0)
      throw std::runtime_error("cannot hand " + it->path().string() + " to nobody");
  }
}

bool CanWorkUnprivileged(const std::filesystem::path& directory) {
  // access checks the real user, which setuid called by root changes too. A failed drop gives 77
  // and a timeout -1, so both count as no.
  const ChildResult probe = RunInChild(
      [&](std::string&) { return ::access(directory.c_str(), W_OK | X_OK) == 0 ? 0 : 1; },
      std::chrono::seconds(10), true);
  return probe.exitCode == 0;
}

ordalo::platform::Handle HoldOpenForWriting(const std::filesystem::path&) {
  return {};
}

ordalo::platform::Handle HoldUnshared(const std::filesystem::path&) {
  return {};
}

#endif

struct ScopedHangLimit::Watch {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::thread watcher;
};

ScopedHangLimit::ScopedHangLimit(unsigned seconds) : watch_(std::make_unique<Watch>()) {
  // The raw pointer stays valid because the destructor joins this thread before watch_ frees the
  // Watch.
  watch_->watcher = std::thread([watch = watch_.get(), seconds] {
    std::unique_lock lock(watch->mutex);
    // The predicate is tested before waiting, so a scope that ends before this thread starts is
    // not missed, and spurious wakeups do not end the wait.
    if (watch->ended.wait_for(lock, std::chrono::seconds(seconds), [&] { return watch->done; }))
      return;
    std::fputs("\nFAILED: the sort did not finish in time; it hangs (bounded by ScopedHangLimit)\n",
               stderr);
    std::fflush(stderr);
    std::_Exit(1);
  });
}

ScopedHangLimit::~ScopedHangLimit() {
  {
    const std::lock_guard lock(watch_->mutex);
    watch_->done = true;
  }
  watch_->ended.notify_one();
  watch_->watcher.join();
}

}  // namespace testing_files
