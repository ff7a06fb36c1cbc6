// SPDX-License-Identifier: MIT
// One run's view of the file system: the chosen directory, held open from the start of the
// run, and every change the run makes inside it. Everything is named relative to the open
// directory and to the folders the run holds open, so another program that puts a link in
// the place of a folder cannot redirect a move. A run uses a FileOps of its own. Tests
// replace the changes to make a given creation or move fail; the dry run replaces them to
// change nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "FileSystem.h"

namespace ordalo {

enum class MakeDirResult { Created, AlreadyDirectory, Failed };

// The handles a run holds open beside its folders and its readers' files: its directory twice
// (once for the opens of the files' tags), the file in hand twice (held for its move, and read
// for its tag; before the first, the directory's listing), and the file of a run journal.
// Libraries may open a few of their own while it runs.
inline constexpr std::size_t kJournalHandles = 1;
inline constexpr std::size_t kRunHandles = 4 + kJournalHandles;
inline constexpr std::size_t kLibraryHandles = 4;

// The handles a run's folders and readers may hold together: what the process may still open,
// less the run's own and the libraries'. 0 when not even that is left.
std::size_t HandleBudget();

class FileOps {
 public:
  virtual ~FileOps() = default;

  // Opens the chosen directory; everything after happens inside it.
  std::error_code OpenDirectory(const std::string& path);
  // Every entry directly in the directory, in the order the file system gives them.
  std::error_code List(const platform::ListCallback& each) const;
  // What a name in the directory is at this moment; with `identity`, which file it is.
  virtual platform::EntryKind LookAt(const std::string& name,
                                     platform::FileIdentity* identity = nullptr) const;
  // True when the name is a link written relative to the directory.
  bool IsRelativeLink(const std::string& name) const;
  // Which entry a name in the directory is, a link itself rather than what it points to.
  std::error_code Identify(const std::string& name, platform::FileIdentity& out) const;
  // The directory, as opened.
  const platform::Directory& Directory() const { return directory_; }
  // Whether the directory's file system keeps a file's number (platform::KeepsFileNumbers);
  // where it does not, a journaled run notes a fingerprint of each file it moves.
  bool KeepsFileNumbers() const { return keepsNumbers_; }
  // The fingerprint of a file of the directory (TakeFingerprint).
  virtual std::error_code Fingerprint(const std::string& name, unsigned long long& out) const;
  // Opens a file of the directory for reading its tag; a link is followed only when asked.
  // Called by the threads that read tags ahead of the run too, at the same time as the rest:
  // these opens go through a handle of the directory of their own.
  virtual std::error_code OpenForReading(const std::string& name, bool followLink,
                                         platform::ReadFile& out) const;
  // Looks at a file of the directory and forgets the answer, for the threads that look ahead of
  // the run on a network share (through the handle the opens of the tags use): the client then
  // knows the file at its turn.
  void LookAhead(const std::string& name) const;

  // Holds a file of the directory while it is decided, until LetGoOfFile, so that no other
  // program starts to write it meanwhile (on Windows, see platform::HoldForMove; the move holds
  // it anew). device_or_resource_busy when another program has it open for writing. The dry run
  // holds nothing.
  virtual std::error_code HoldFile(const std::string&) { return {}; }
  virtual void LetGoOfFile() {}

  // Makes a folder in the directory and holds it open (never through a link). An existing
  // real directory is no failure: it is held open just the same.
  virtual MakeDirResult MakeFolder(const std::string& name) = 0;
  // Holds open a folder the listing found; false when it is no real directory any more.
  virtual bool UseFolder(const std::string& name) = 0;
  // Moves a file of the directory into a folder held open, never replacing anything there, and
  // never while another program writes it.
  virtual std::error_code MoveIntoFolder(const std::string& fileName,
                                         const std::string& folder) = 0;
  // Removes a folder the run made, if nothing lies in it.
  virtual void RemoveFolderIfEmpty(const std::string& folder) = 0;

  // Why the last MakeFolder or UseFolder that failed did, where the file system said.
  const std::error_code& FolderError() const { return folderError_; }
  // A folder the run holds (or held, past the limit of open files), which tells its identity;
  // nullptr for one it never held, and where nothing is held (the dry run).
  virtual const platform::Directory* HeldFolder(const std::string&) const { return nullptr; }

  // How many folders the run holds open at once beside its readers' files (a folder beyond them
  // is let go, and opened again when it is next used); for a run that holds nothing, as many as
  // a real run would.
  virtual std::size_t FoldersHeldAtOnce() const { return HandleBudget(); }

  // too_many_files_open when the process may not open even one folder beside the run's own
  // handles; asked before the run opens anything.
  virtual std::error_code CheckHandles() const { return {}; }
  // How many of `wanted` readers may read ahead: one at most where the directory's file system
  // hands wrong bytes to reads made at the same time, and no more than may each hold a file open
  // beside the folders. A pass asks at its start, and the folders keep what the readers leave.
  int ReadersWithin(int wanted) {
    return ReadersWithinHandles(ReadsGoWrongInParallel() ? std::min(wanted, 1) : wanted);
  }
  // Whether the directory's file system is known to read wrong in parallel
  // (platform::KnownFaultsOf); tests answer it for a file system they cannot mount.
  virtual bool ReadsGoWrongInParallel() const { return faults_.readsWrongInParallel; }
  // Whether it damages moved files: then no folder is made and no file moved there, in a dry run
  // as in a real one (platform::MovesWouldDamage).
  bool MovesWouldDamage() const { return faults_.damagesMovedFiles; }

 protected:
  // How many of `wanted` readers may each hold a file open beside the folders.
  virtual int ReadersWithinHandles(int wanted) { return wanted; }

  // For MakeFolder and UseFolder: false, with the reason kept for FolderError.
  bool FolderFailed(std::error_code reason) {
    folderError_ = reason;
    return false;
  }

 private:
  platform::Directory directory_;
  platform::Directory tagDirectory_;  // the same directory, for the opens of the tags
  bool keepsNumbers_ = true;
  platform::KnownFaults faults_;
  std::error_code folderError_;
};

// The real file system. The run's folders and its readers' files share `handles` open handles:
// the readers get what the folders can spare, and past the folders' share the folder used
// longest ago is closed, and opened again by its name when it is next used, where it must
// still be the same directory, or nothing is moved into it.
class SystemFileOps : public FileOps {
 public:
  // `mover` makes the moves (tests count its tries); by default one of the run's own, which
  // learns the file systems that refuse the no-replace rename.
  explicit SystemFileOps(std::size_t handles = HandleBudget(),
                         std::unique_ptr<platform::NoReplaceMover> mover = nullptr)
      : handles_(handles),
        heldFolders_(std::max<std::size_t>(handles, 1)),
        mover_(mover ? std::move(mover) : std::make_unique<platform::NoReplaceMover>()) {}

  std::error_code CheckHandles() const override;
  std::error_code HoldFile(const std::string& name) override;
  void LetGoOfFile() override;
  MakeDirResult MakeFolder(const std::string& name) override;
  bool UseFolder(const std::string& name) override;
  std::error_code MoveIntoFolder(const std::string& fileName, const std::string& folder) override;
  void RemoveFolderIfEmpty(const std::string& folder) override;
  const platform::Directory* HeldFolder(const std::string& name) const override;
  std::size_t FoldersHeldAtOnce() const override { return heldFolders_; }

 protected:
  int ReadersWithinHandles(int wanted) override;

 private:
  struct Folder {
    platform::Directory directory;  // its identity stays when its handle is closed
    std::list<std::string>::iterator recent;
  };
  // The folder open again if it was closed, and the most recently used.
  std::error_code Reopen(const std::string& name, Folder& folder);
  void Hold(const std::string& name, Folder& folder);

  // Closes the folders used longest ago beyond the folders' share.
  void LetGoBeyondShare();

  std::size_t handles_;
  std::size_t heldFolders_;
  platform::Handle heldFile_;  // the file in hand, while held
  std::map<std::string, Folder> folders_;
  std::list<std::string> recent_;  // the open folders, the most recently used first
  std::unique_ptr<platform::NoReplaceMover> mover_;
};

// Changes nothing, but answers as the real file system would after the changes it was asked
// for, so that a dry run predicts collisions exactly.
class DryRunFileOps : public FileOps {
 public:
  platform::EntryKind LookAt(const std::string& name,
                             platform::FileIdentity* identity = nullptr) const override;
  MakeDirResult MakeFolder(const std::string& name) override;
  bool UseFolder(const std::string& name) override;
  std::error_code MoveIntoFolder(const std::string& fileName, const std::string& folder) override;
  void RemoveFolderIfEmpty(const std::string& folder) override;

 private:
  // True when `name` lies in `folder` on the disk or by an earlier pretend move.
  bool Holds(const std::string& folder, const std::string& name) const;

  std::set<std::string> made_;                             // folders it pretends to have made
  std::set<std::string> movedAway_;                        // files it pretends to have moved
  std::set<std::pair<std::string, std::string>> movedIn_;  // (folder, file) after those moves
};

}  // namespace ordalo
