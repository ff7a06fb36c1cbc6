// SPDX-License-Identifier: MIT
// Runs a piece of a test in a child process: bounded in time, and optionally as an ordinary
// user, since the tests run as root and permission bits do not stop root.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "FileSystem.h"

namespace testing_files {

inline constexpr unsigned kNobody = 65534;
// The exit code of a child that could not become an ordinary user.
inline constexpr int kCannotDropPrivileges = 77;

struct ChildResult {
  bool timedOut = false;  // killed after the limit
  int exitCode = -1;      // -1 when it did not exit by itself
  std::string output;     // what the body wrote into its `out`
};

// Forks, runs `body` in the child and waits at most `limit`; a child still running then is
// killed. With `unprivileged`, a child running as root first becomes the user nobody. The
// body's return value is the child's exit code; an exception leaving it gives 70.
ChildResult RunInChild(const std::function<int(std::string& out)>& body,
                       std::chrono::milliseconds limit, bool unprivileged);

// Hands a tree to the user nobody (when running as root), so that an unprivileged child can
// work in it and permission bits then bind it.
void GiveToNobody(const std::filesystem::path& root);

// True when an unprivileged child can be made and can write into `directory`; otherwise a
// test that needs one should be skipped, saying kWhyNoUnprivilegedChild. Windows has neither
// fork nor the user nobody, and wine grants every right, so there never.
bool CanWorkUnprivileged(const std::filesystem::path& directory);
extern const char* const kWhyNoUnprivilegedChild;

// Another program holding `file` open for writing, as an editor or a tagger does, until the
// handle closes. Only Windows has share modes that keep a reader out: elsewhere the handle is
// closed at once.
ordalo::platform::Handle HoldOpenForWriting(const std::filesystem::path& file);
// Another program holding a file or a directory open and sharing it with nobody: on Windows
// every other open of it fails until the handle closes. Elsewhere the handle is closed at once.
ordalo::platform::Handle HoldUnshared(const std::filesystem::path& path);

// How long a run may take before a test calls it hung; a run in a test takes milliseconds.
inline constexpr unsigned kHangSeconds = 20;

// Ends the whole test program with a message if it is still inside its scope after `seconds`:
// a run that hangs fails instead of blocking the test suite.
// A watching thread does it, the same on every system.
class ScopedHangLimit {
 public:
  explicit ScopedHangLimit(unsigned seconds);
  ~ScopedHangLimit();
  ScopedHangLimit(const ScopedHangLimit&) = delete;
  ScopedHangLimit& operator=(const ScopedHangLimit&) = delete;

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace testing_files
