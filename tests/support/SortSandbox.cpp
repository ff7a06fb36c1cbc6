// SPDX-License-Identifier: MIT
#include "SortSandbox.h"

#include <algorithm>
#include <sstream>

#include "ChildProcess.h"
#include "PathRules.h"

namespace testing_files {

namespace {

// Length-prefixed fields, so that names holding newlines survive the trip from the child.
void Put(std::string& out, const std::string& field) {
  // The size counts bytes and ends at the first colon, so a field may hold colons itself: "a:b"
  // becomes "3:a:b".
  out += std::to_string(field.size()) + ':' + field;
}

// Reads the field that starts at `at` and moves `at` to the next one. In "3:a:b1:s" from 0 the
// colon is at 1 and the size is 3, which gives "a:b" and leaves `at` at 5.
std::string Take(const std::string& in, std::size_t& at) {
  const auto colon = in.find(':', at);
  if (colon == std::string::npos) throw std::runtime_error("truncated report from the child");
  const std::size_t size = std::stoul(in.substr(at, colon - at));
  std::string field = in.substr(colon + 1, size);
  at = colon + 1 + size;
  return field;
}

// An error code as two fields: the number, and "s" for the system's category or "g" for the
// generic one, the only two the run gives.
void PutReason(std::string& out, const std::error_code& reason) {
  Put(out, std::to_string(reason.value()));
  Put(out, reason.category() == std::system_category() ? "s" : "g");
}

// Takes two fields in the order PutReason wrote them: the number, then the category.
std::error_code TakeReason(const std::string& in, std::size_t& at) {
  const int value = std::stoi(Take(in, at));
  return {value, Take(in, at) == "s" ? std::system_category() : std::generic_category()};
}

}  // namespace

std::string ModeName(SortMode mode) {
  return mode == SortMode::FileName ? "FileName"
         : mode == SortMode::Artist ? "Artist"
         : mode == SortMode::Album  ? "Album"
                                    : "AlbumArtist";
}

// isalnum is undefined for negative values, which bytes of UTF-8 text can be as char; hence the
// cast. "a-b 2" becomes "ab2", so descriptions that differ only in punctuation give the same name.
std::string Identifier(std::string text) {
  std::erase_if(text, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
  return text;
}

// A fixture that overrides this must call it, as the other methods expect the chosen directory to
// exist.
void SortSandbox::SetUp() {
  fs::create_directory(music);
}

void SortSandbox::Mp3(const std::string& name, const std::string& artist,
                      const std::string& album) {
  Id3v1 tag{.title = "t", .artist = artist, .album = album, .pad = ' '};
  // With neither artist nor album the file gets no trailer at all. With one of them the other
  // field is all padding, so a test can have a tag that lacks just that value.
  WriteMp3(music / Utf8Path(name), 400, artist.empty() && album.empty() ? nullptr : &tag);
}

ScriptedFrontEnd SortSandbox::FrontEnd(SortMode mode, bool capitalise) const {
  return ScriptedFrontEnd(music.string(), mode, capitalise);
}

// Works on the text of the path alone, so it also names files that have moved or gone since. The
// generic form has "/" on every system, as the keys of a snapshot do.
std::string SortSandbox::Rel(const fs::path& path) const {
  return path.lexically_relative(sandbox.path()).generic_string();
}

FileList SortSandbox::ListingOrder() const {
  SystemFileOps ops;
  DirectoryScan scan;
  const std::string directory = WithFinalSeparator(music.string());
  // The directory must be opened before it is scanned; either call reports failure by a result
  // that converts to true.
  if (ops.OpenDirectory(directory) || ScanDirectory(ops, scan))
    throw std::runtime_error("cannot list " + directory);
  FileList paths;
  for (const std::string& name : scan.files) paths.push_back(directory + name);
  return paths;
}

std::vector<std::string> SortSandbox::Files() const {
  return Paths(TakeSnapshot(music));
}

bool SortSandbox::PrepareUnprivileged() {
  // The sandbox changes hands before the check, which then tests the directory as the child will
  // find it. Files made after this call are not handed over by it.
  GiveToNobody(sandbox.path());
  return CanWorkUnprivileged(music);
}

bool SortSandbox::MakeUnopenable(const fs::path& file, std::string& why) {
  if (!kUnopenableNeedsNobody) {
    // The handle is kept in the fixture, so the file stays held until the test ends. The reason is
    // filled in before the result is known and means something only when false is returned.
    writers_.push_back(HoldOpenForWriting(file));
    why = "the file could not be held open for writing";
    return writers_.back().IsOpen();
  }
  if (!PrepareUnprivileged()) {
    why = kWhyNoUnprivilegedChild;
    return false;
  }
  // Done only once the child is known to work, so a file keeps its rights when the test has to
  // skip.
  fs::permissions(file, fs::perms::none);
  return true;
}

RunResult SortSandbox::RunChecked(ScriptedFrontEnd& fe) {
  SystemFileOps ops;
  return RunChecked(fe, ops);
}

RunResult SortSandbox::RunChecked(ScriptedFrontEnd& fe, FileOps& ops, bool unprivileged,
                                  RunJournal* journal) {
  Snapshot before = TakeSnapshot(sandbox.path());
  EntryKinds entriesBefore = ListEntries(sandbox.path());
  RunResult outcome;
  if (unprivileged) {
    outcome = RunInChildAs(fe, ops);
  } else {
    const auto hook = fe.onEvents;
    bool first = true;
    // Wraps the test's hook and runs it first, so what it changes at the first file belongs to the
    // state before the run. A change at a later file is measured as if the run had made it.
    fe.onEvents = [&](int position) {
      if (hook) hook(position);
      // Only a test's hook changes the world before the first file; without one the snapshot
      // taken before the run stands, and the readers ahead are not met by reads of the same
      // files (fusefat answers one of two opens of a file read at once with zeros).
      if (first && hook) {
        before = TakeSnapshot(sandbox.path());
        entriesBefore = ListEntries(sandbox.path());
      }
      first = false;
    };
    {
      const ScopedHangLimit limit(kHangSeconds);
      outcome = RunSort(fe, ops, tag, jobs, journal);
    }
    // The wrapper refers to locals of this call, so it must not stay in `fe`; a second run with
    // the same front end then wraps the test's own hook again.
    fe.onEvents = hook;
  }
  const Snapshot after = TakeSnapshot(sandbox.path());
  ExpectKeptInside(before, after, Rel(music));
  CheckEntries(entriesBefore, ListEntries(sandbox.path()));
  CheckReports(fe, outcome, before, after);
  return outcome;
}

// What the child changes in `fe` and the result stays in the child, so both travel as fields in
// its output. The order of the Put calls must match the Take calls below; a value not written
// there, such as a report's companions, does not come back.
RunResult SortSandbox::RunInChildAs(ScriptedFrontEnd& fe, FileOps& ops) {
  EXPECT_FALSE(fe.onEvents) << "a run in a child cannot call back into the test";
  const ChildResult child = RunInChild(
      [&](std::string& out) {
        const RunResult outcome = RunSort(fe, ops, tag, jobs);
        Put(out, std::to_string(static_cast<int>(outcome.end)));
        Put(out, std::to_string(outcome.fileCount));
        Put(out, std::to_string(outcome.notSortedCount));
        Put(out, outcome.error);
        PutReason(out, outcome.reason);
        Put(out, std::to_string(fe.progressMax));
        Put(out, std::to_string(fe.progressPosition));
        Put(out, fe.progressVisible ? "1" : "0");
        Put(out, fe.progressWasVisibleAtMessage ? "1" : "0");
        // Messages need their count in front because reports follow them. Reports come last and
        // are read until the output ends.
        Put(out, std::to_string(fe.messages.size()));
        for (const auto& m : fe.messages) Put(out, m);
        for (const auto& r : fe.reports) {
          Put(out, r.path);
          Put(out, r.folder);
          Put(out, std::to_string(static_cast<int>(r.outcome)));
          PutReason(out, r.reason);
        }
        return 0;
      },
      std::chrono::seconds(kHangSeconds), true);
  RunResult outcome;
  EXPECT_FALSE(child.timedOut) << "the sort did not finish in time; it hangs";
  EXPECT_EQ(child.exitCode, 0) << child.output;
  // Output of a failed child may be incomplete or no report at all, so it is not parsed.
  if (child.exitCode != 0) return outcome;
  std::size_t at = 0;
  const std::string& in = child.output;
  outcome.end = static_cast<RunEnd>(std::stoi(Take(in, at)));
  outcome.fileCount = std::stoi(Take(in, at));
  outcome.notSortedCount = std::stoi(Take(in, at));
  outcome.error = Take(in, at);
  outcome.reason = TakeReason(in, at);
  fe.progressMax = std::stoi(Take(in, at));
  fe.progressPosition = std::stoi(Take(in, at));
  fe.progressVisible = Take(in, at) == "1";
  fe.progressWasVisibleAtMessage = Take(in, at) == "1";
  fe.messages.resize(std::stoul(Take(in, at)));
  for (auto& m : fe.messages) m = Take(in, at);
  while (at < in.size()) {
    // Braces evaluate their parts from left to right, so the path is taken before the folder; call
    // parentheses would not promise that. The outcome given here is replaced on the next line.
    FileReport r{Take(in, at), Take(in, at), FileOutcome::Moved, {}};
    r.outcome = static_cast<FileOutcome>(std::stoi(Take(in, at)));
    r.reason = TakeReason(in, at);
    fe.reports.push_back(r);
  }
  return outcome;
}

void SortSandbox::CheckEntries(const EntryKinds& before, const EntryKinds& after) const {
  const fs::path chosen = Utf8Path(Rel(music));
  auto kindAfter = [&](const std::string& path) {
    const auto it = after.find(path);
    // '-' is not a kind ListEntries gives, so a vanished entry differs from every real one.
    return it == after.end() ? '-' : it->second;
  };
  for (const auto& [path, kind] : before) {
    if (kind == 'f') continue;  // files are followed by their snapshot
    if (kind == 'l' && Utf8Path(path).parent_path() == chosen && kindAfter(path) == '-') {
      // A link to a file is sorted like a file: it may now lie in one folder.
      const auto moved = std::count_if(after.begin(), after.end(), [&](const auto& entry) {
        const fs::path now = Utf8Path(entry.first);
        // A link with a relative target may point to nothing once it lies one folder deeper, so an
        // 'l' may come back as 'n'. The last condition leaves out a link of the same name that was
        // there before the run.
        return (entry.second == 'l' || entry.second == 'n') &&
               now.filename() == Utf8Path(path).filename() &&
               now.parent_path().parent_path() == chosen && !before.contains(entry.first);
      });
      EXPECT_EQ(moved, 1) << "link " << path << " vanished";
      continue;
    }
    EXPECT_EQ(kindAfter(path), kind) << "entry " << path << " was moved or changed";
  }
  // The other direction: a new folder may lie only directly in the chosen directory, and anything
  // else new exactly one folder deeper, as "Hoer-Spiele/X/a.mp3" does.
  for (const auto& [path, kind] : after) {
    if (before.contains(path)) continue;
    const fs::path now = Utf8Path(path);
    if (kind == 'd') {
      EXPECT_EQ(now.parent_path(), chosen) << "folder " << path << " made outside";
    } else {
      EXPECT_EQ(now.parent_path().parent_path(), chosen) << "entry " << path << " appeared";
    }
  }
}

void SortSandbox::CheckReports(const ScriptedFrontEnd& fe, const RunResult& outcome,
                               const Snapshot& before, const Snapshot& after) const {
  if (!outcome.error.empty()) {
    EXPECT_TRUE(fe.messages.empty()) << "a run ended by an error shows no summary";
    EXPECT_FALSE(fe.progressVisible);
    EXPECT_EQ(fe.progressPosition, 0);
  } else if (outcome.end == RunEnd::Finished) {
    const int count = outcome.fileCount;
    const int notSorted = outcome.notSortedCount;
    EXPECT_EQ(fe.messages, std::vector<std::string>{SummaryText(count, notSorted)});
    // A later pass may try a file again; what counts is each file's last outcome.
    std::map<std::string, FileOutcome> last;
    for (const auto& r : fe.reports) last[r.path] = r.outcome;
    EXPECT_EQ(static_cast<int>(last.size()), count) << "a file was not reported";
    const auto moved = std::count_if(last.begin(), last.end(),
                                     [](const auto& l) { return l.second == FileOutcome::Moved; });
    EXPECT_EQ(moved, count - notSorted) << "sorted and not sorted do not add up";
    // The flag starts as true, so false also shows that a message came, and came after the
    // progress bar was hidden.
    EXPECT_FALSE(fe.progressWasVisibleAtMessage);
  }
  std::map<std::string, std::size_t> lastReport;
  // Later reports overwrite earlier ones, leaving the index of each path's last report. A file
  // that failed first and moved in a later pass is thus not expected to be still in its old place.
  for (std::size_t i = 0; i < fe.reports.size(); ++i) lastReport[fe.reports[i].path] = i;
  for (std::size_t i = 0; i < fe.reports.size(); ++i) {
    const FileReport& r = fe.reports[i];
    const fs::path folder = Utf8Path(r.folder);
    const fs::path name = Utf8Path(r.path).filename();
    if (r.outcome == FileOutcome::Moved) {
      // The folder must be one plain name, since "..", an empty name or a separator would lead out
      // of the chosen directory or past one level.
      EXPECT_TRUE(!r.folder.empty() && r.folder != "." && r.folder != ".." &&
                  r.folder.find_first_of(kPathSeparators) == std::string::npos)
          << "folder \"" << r.folder << "\"";
      // symlink_status does not follow links: a link to a directory does not pass as the folder,
      // while a sorted link whose target is gone still counts as present.
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(music / folder))) << r.folder;
      EXPECT_TRUE(fs::exists(fs::symlink_status(music / folder / name))) << r.path;
    } else if (lastReport[r.path] == i && before.contains(Rel(Utf8Path(r.path)))) {
      EXPECT_TRUE(after.contains(Rel(Utf8Path(r.path))))
          << r.path << " is not sorted, yet it moved";
    }
    // Companions are told only with a song that moved; each went to its song's folder or stayed.
    if (!r.companions.empty()) {
      EXPECT_EQ(r.outcome, FileOutcome::Moved) << r.path;
    }
    // A moved companion must lie in the folder of its song; any other must still be directly in
    // the chosen directory, if it was there before.
    for (const CompanionReport& c : r.companions) {
      const fs::path companion = Utf8Path(c.name);
      if (c.outcome == FileOutcome::Moved) {
        EXPECT_TRUE(fs::exists(fs::symlink_status(music / folder / companion))) << c.name;
      } else if (before.contains(Rel(music / companion))) {
        EXPECT_TRUE(after.contains(Rel(music / companion))) << c.name << " stays, yet it moved";
      }
    }
  }
}

}  // namespace testing_files
