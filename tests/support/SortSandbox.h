// SPDX-License-Identifier: MIT
// A chosen directory inside a sandbox, and sort runs checked for everything that must hold
// after any run, whatever went wrong during it: no file lost, changed or doubled, nothing
// moved or made outside the chosen directory, sub-directories and special entries left
// alone, and a summary that adds up.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FaultyTag.h"
#include "ScanDirectory.h"
#include "ScriptedFrontEnd.h"
#include "SortRun.h"
#include "TestFiles.h"

namespace testing_files {

inline constexpr SortMode kEveryMode[] = {SortMode::FileName, SortMode::Artist, SortMode::Album,
                                          SortMode::AlbumArtist};
// A mode's name as a test name can hold it.
std::string ModeName(SortMode mode);
// A text reduced to letters and digits, for test names made from case descriptions.
std::string Identifier(std::string text);

class SortSandbox : public testing::Test {
 protected:
  TempDir sandbox;
  // The chosen directory; its own name holds a dash, so a key taken from the whole path would
  // leave it.
  fs::path music = sandbox / "Hoer-Spiele";

  void SetUp() override;

  // An MP3 directly in the chosen directory, with a tag when an artist or album is given.
  void Mp3(const std::string& name, const std::string& artist = "", const std::string& album = "");
  ScriptedFrontEnd FrontEnd(SortMode mode, bool capitalise = true) const;

  // The tag reader of the runs; a test may make it fail.
  FaultyTag tag;
  // How many threads read the tags of the runs (see TagPrefetch.h).
  int jobs = kAutomaticJobs;

  // Runs a sort and checks the invariants. The state the run is measured against is the one
  // it meets at its first file, so a test may change the world in fe.onEvents at position 1.
  // With `unprivileged` the run happens in a child process as the user nobody (see
  // PrepareUnprivileged); the child's reports and messages are copied back into `fe`. A run
  // with a `journal` (not in a child) keeps it.
  RunResult RunChecked(ScriptedFrontEnd& fe, FileOps& ops, bool unprivileged = false,
                       ordalo::RunJournal* journal = nullptr);
  RunResult RunChecked(ScriptedFrontEnd& fe);

  // Hands the sandbox to the user nobody. False when no such child can work in it here.
  bool PrepareUnprivileged();

  // Makes a file impossible to open for reading, as a user meets it: on Windows another program
  // holds it open for writing, which the tag reader's sharing refuses; elsewhere it loses its
  // rights, which bind only an ordinary user, so the run must then go to a child process as the
  // user nobody. False, with the reason, where this machine cannot.
  bool MakeUnopenable(const fs::path& file, std::string& why);
  static constexpr bool kUnopenableNeedsNobody = !kWindows;

  // The files of the chosen directory in the order a run meets them.
  FileList ListingOrder() const;
  // Files below the chosen directory, relative to it.
  std::vector<std::string> Files() const;
  // A path relative to the sandbox, as snapshots name it.
  std::string Rel(const fs::path& path) const;

 private:
  RunResult RunInChildAs(ScriptedFrontEnd& fe, FileOps& ops);
  void CheckEntries(const EntryKinds& before, const EntryKinds& after) const;
  void CheckReports(const ScriptedFrontEnd& fe, const RunResult& outcome, const Snapshot& before,
                    const Snapshot& after) const;

  std::vector<ordalo::platform::Handle> writers_;  // other programs' handles, see MakeUnopenable
};

}  // namespace testing_files
