// SPDX-License-Identifier: MIT
#include "SortRun.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "FileOps.h"
#include "FileSystem.h"
#include "FolderIndex.h"
#include "Language.h"
#include "MP3Tag.h"
#include "NamingRules.h"
#include "PathRules.h"
#include "ScanDirectory.h"
#include "TagPrefetch.h"

namespace ordalo {

namespace {

using platform::EntryKind;

// Resets and hides the progress bar on every way out of the passes, also when a read throws.
class ProgressGuard {
 public:
  ProgressGuard(SortFrontEnd& frontEnd, int max) : frontEnd_(frontEnd) {
    frontEnd_.SetProgressMax(max);
    frontEnd_.SetProgressVisible(true);
  }
  ~ProgressGuard() {
    frontEnd_.SetProgressPosition(0);
    frontEnd_.SetProgressVisible(false);
  }
  ProgressGuard(const ProgressGuard&) = delete;
  ProgressGuard& operator=(const ProgressGuard&) = delete;

 private:
  SortFrontEnd& frontEnd_;
};

// While a run works, the tag component opens the files of the run's directory relative to the
// directory the run holds open, and follows a link only where the file was a link at its turn.
class TagOpenerGuard {
 public:
  TagOpenerGuard(TMP3Tag& tag, const FileOps& ops, const std::string& directory,
                 const bool& followLink)
      : tag_(tag),
        previous_(tag.SetFileOpener(
            [&ops, &directory, &followLink](const std::string& path, platform::ReadFile& out) {
              const std::string_view name = ExtractFileName(path);
              if (path.size() != directory.size() + name.size() || !path.starts_with(directory))
                return platform::OpenForReading(path, out);
              return ops.OpenForReading(std::string(name), followLink, out);
            })) {}
  ~TagOpenerGuard() { tag_.SetFileOpener(std::move(previous_)); }
  TagOpenerGuard(const TagOpenerGuard&) = delete;
  TagOpenerGuard& operator=(const TagOpenerGuard&) = delete;

 private:
  TMP3Tag& tag_;
  TagFileOpener previous_;
};

// Removes the folders the run made and could not move anything into, on every way out.
class UnusedFolderGuard {
 public:
  UnusedFolderGuard(FolderIndex& folders, FileOps& ops) : folders_(folders), ops_(ops) {}
  ~UnusedFolderGuard() { folders_.RemoveUnusedFolders(ops_); }
  UnusedFolderGuard(const UnusedFolderGuard&) = delete;
  UnusedFolderGuard& operator=(const UnusedFolderGuard&) = delete;

 private:
  FolderIndex& folders_;
  FileOps& ops_;
};

// Where the tags read ahead for the file in hand are, when the pass has readers.
struct ReadAhead {
  TagPrefetch* readers = nullptr;
  std::size_t index = 0;  // the file's place in the list
};

// The texts the tag modes read from the file at its turn: from its reader ahead when that
// reader read the very file that lies there now, as the component reads it (with a read error
// it met raised here, at the file's turn); otherwise read through the component now.
TagFields ReadTags(const std::string& path, TMP3Tag& tag, const ReadAhead& ahead,
                   const platform::FileIdentity& identity) {
  if (ahead.readers) {
    PrefetchedTag* read = ahead.readers->Take(ahead.index);
    if (read && read->identity == identity && read->withId3v2 == tag.ReadsId3v2()) {
      if (read->failed) throw EReadError(read->error);
      return std::move(read->fields);
    }
  }
  tag.SetFilename(path);
  return tag.Fields();
}

// The file in hand held for its move, let go of on every way out of its turn.
struct FileHold {
  FileHold(FileOps& ops, const std::string& name) : ops(ops), error(ops.HoldFile(name)) {}
  ~FileHold() { ops.LetGoOfFile(); }
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;

  FileOps& ops;
  const std::error_code error;
};

// One file at its turn. It is looked at again first: another program may have taken it away or
// put something else in its place since the listing, and that is never opened or moved.
// `name` is the file's name in the directory, `path` the directory's text and the name.
FileOutcome SortOne(SortMode mode, const std::string& name, const std::string& path,
                    bool capitalise, TMP3Tag& tag, bool& followLink, FolderIndex& folders,
                    FileOps& ops, std::string& folder, std::error_code& reason,
                    const ReadAhead& ahead) {
  platform::FileIdentity identity;
  const EntryKind kind = ops.LookAt(name, ahead.readers ? &identity : nullptr);
  if (kind != EntryKind::File && kind != EntryKind::LinkToFile) {
    if (kind == EntryKind::Missing)
      reason = std::make_error_code(std::errc::no_such_file_or_directory);
    return FileOutcome::MoveFailed;
  }
  if (kind == EntryKind::LinkToFile && ops.IsRelativeLink(name)) return FileOutcome::RelativeLink;
  // Held before anything is decided, so that a file another program writes (a download, a
  // tagger saving) is told as such, whatever its name or tag would give.
  const FileHold hold(ops, name);
  if (hold.error == std::errc::device_or_resource_busy) return FileOutcome::InUse;
  if (hold.error == std::errc::no_such_file_or_directory) {
    reason = hold.error;
    return FileOutcome::MoveFailed;
  }
  followLink = kind == EntryKind::LinkToFile;
  try {
    folder = mode == smFileName
                 ? DiskFolderName(FileNameKey(path, capitalise))
                 : TagModeFolderName(mode, ReadTags(path, tag, ahead, identity), capitalise);
  } catch (const EStreamError& error) {
    // A file that another program keeps from being read is in use, not unreadable.
    if (error.Reason() != std::errc::device_or_resource_busy) throw;
    return FileOutcome::InUse;
  }
  if (folder.empty()) return FileOutcome::NoFolderName;
  FolderIndex::Folder* target = folders.Resolve(folder, ops, &reason);
  if (!target) return FileOutcome::FolderBlocked;
  folder = target->name;
  const auto error = ops.MoveIntoFolder(name, folder);
  if (!error) {
    target->used = true;
    return FileOutcome::Moved;
  }
  // A file of the same name in the folder is reason enough on its own.
  if (error == std::errc::file_exists) return FileOutcome::TargetExists;
  reason = error;
  return FileOutcome::MoveFailed;
}

// The run's texts break their lines with CR LF, as Windows' message boxes show them; the
// catalogue keeps a line feed.
std::string WithCrLf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A directory that is not there, or is no directory, holds no files; any other failure to open
// it means it cannot be listed.
bool IsAbsent(const std::error_code& error) {
  return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

// The readers a pass starts: none where it reads no tag or where the tags are read at the
// turns.
int ReadersFor(SortMode mode, int jobs, std::size_t files) {
  if (mode == smFileName || jobs == 1) return 0;
  return jobs == kAutomaticJobs ? AutomaticReaders(files) : std::min(jobs, kMaxJobs);
}

// The passes over the file list. A read error leaves this function as EStreamError.
void RunPasses(SortFrontEnd& frontEnd, FileOps& ops, TMP3Tag& tag, int jobs,
               const std::string& typed, RunResult& result) {
  const std::string directory = WithFinalSeparator(typed);
  DirectoryScan scan;
  std::error_code failure = ops.CheckHandles();
  if (!failure) failure = ops.OpenDirectory(directory);
  if (!failure) failure = ScanDirectory(ops, scan);
  if (failure && !IsAbsent(failure)) {
    result.end = RunEnd::ListError;
    result.error = ErrorDisplayText(ListErrorText(typed, failure));
    result.reason = failure;
    return;
  }
  const FileList& fileList = scan.files;
  const int count = static_cast<int>(fileList.size());
  result.fileCount = count;
  result.listed = true;

  bool followLink = false;
  const TagOpenerGuard opener(tag, ops, directory, followLink);
  const UnusedFolderGuard cleanup(scan.folders, ops);
  // Each file counts once: a file an earlier pass moved is left out of the later ones.
  enum class State : char { Untouched, NotSorted, Sorted };
  std::vector<State> states(fileList.size(), State::Untouched);
  ProgressGuard progress(frontEnd, count);
  for (const SortMode mode : kAllSortModes) {
    if (!frontEnd.IsModeChecked(mode)) continue;
    // The readers go through the whole list (a file an earlier pass moved is simply not there)
    // and stop with the pass, however it ends.
    std::optional<TagPrefetch> readers;
    if (const int allowed = ops.ReadersWithin(ReadersFor(mode, jobs, fileList.size())); allowed > 0)
      readers.emplace(ops, fileList, tag.ReadsId3v2(), allowed);
    for (int i = 0; i < count; ++i) {
      frontEnd.SetProgressPosition(i + 1);
      frontEnd.ProcessPendingEvents();
      if (frontEnd.StopRequested()) {
        result.end = RunEnd::Stopped;
        return;
      }
      State& state = states[static_cast<std::size_t>(i)];
      if (state == State::Sorted) continue;
      const std::string& name = fileList[static_cast<std::size_t>(i)];
      FileReport report{directory + name, {}, FileOutcome::NoFolderName, {}};
      const ReadAhead ahead{readers ? &*readers : nullptr, static_cast<std::size_t>(i)};
      report.outcome = SortOne(mode, name, report.path, frontEnd.CapitaliseChecked(), tag,
                               followLink, scan.folders, ops, report.folder, report.reason, ahead);
      if (report.outcome == FileOutcome::Moved) {
        if (state == State::NotSorted) --result.notSortedCount;
        ++result.sortedCount;
        state = State::Sorted;
      } else if (state == State::Untouched) {
        ++result.notSortedCount;
        state = State::NotSorted;
      }
      frontEnd.FileDone(report);
    }
  }
  result.end = RunEnd::Finished;
}

}  // namespace

std::string ConfirmationText(const std::string& directoryText) {
  return Fill(Tr("Wollen Sie alle *.mp3 Dateien im Ordner \"%s\" sortieren ?"), {directoryText});
}

std::string WarningText() {
  return WithCrLf(
      Tr("Der Sortiervorgang ist mit dem Programm nicht rückgängig zu machen !\n"
         "Fortfahren ?"));
}

std::string ListErrorText(const std::string& directoryText, const std::error_code& reason) {
  return Fill(Tr("Verzeichnis %s kann nicht gelesen werden: %s"),
              {directoryText, platform::ReasonText(reason)});
}

std::string SummaryText(int fileCount, int notSortedCount) {
  return WithCrLf(Fill(Tr("Sortiervorgang abgeschlossen. %d Dateien von insgesammt %d sortiert, \n"
                          "%d Dateien konnten nicht sortiert werden."),
                       {fileCount - notSortedCount, fileCount, notSortedCount}));
}

std::string ErrorDisplayText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::string PlainLineBreaks(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

std::string DecideFolderName(SortMode mode, const std::string& path, bool capitalise,
                             TMP3Tag& tag) {
  if (mode == smFileName) return DiskFolderName(FileNameKey(path, capitalise));
  tag.SetFilename(path);
  return TagModeFolderName(mode, tag.Fields(), capitalise);
}

RunResult RunSort(SortFrontEnd& frontEnd, FileOps& ops, TMP3Tag& tag, int jobs) {
  RunResult result;
  const std::string directoryText = UnquotedPath(frontEnd.DirectoryText());
  if (directoryText.empty()) return result;
  // A question ended by an interrupt or a close request stops the run; any other answer but
  // "&Ja" declines it.
  const bool yes = frontEnd.AskConfirmation(ConfirmationText(directoryText)) &&
                   frontEnd.AskWarning(WarningText());
  if (!yes) {
    result.end = frontEnd.StopRequested() ? RunEnd::Stopped : RunEnd::Declined;
    return result;
  }

  // Read again as the window may have changed it; an emptied field must not become "/".
  const std::string directory = UnquotedPath(frontEnd.DirectoryText());
  result.end = RunEnd::Declined;
  if (directory.empty()) return result;
  try {
    RunPasses(frontEnd, ops, tag, jobs, directory, result);
  } catch (const EStreamError& error) {
    result.end = RunEnd::ReadError;
    result.error = ErrorDisplayText(error.what());
    result.reason = error.Reason();
    return result;
  }
  if (result.end == RunEnd::Finished)
    frontEnd.ShowMessage(SummaryText(result.fileCount, result.notSortedCount));
  return result;
}

}  // namespace ordalo
