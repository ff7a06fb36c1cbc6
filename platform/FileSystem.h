// SPDX-License-Identifier: MIT
// What the run needs from the file system, named relative to open directories: once the run
// holds a directory open, another program that renames it or puts a link in its place cannot
// redirect what the run does inside it. One implementation per operating system.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace ordalo::platform {

#ifdef _WIN32
using NativeHandle = void*;  // a HANDLE
inline NativeHandle const kNoHandle = reinterpret_cast<void*>(static_cast<long long>(-1));
// "\" separates the parts of a path; "/" typed by a user works as well.
inline constexpr char kPathSeparator = '\\';
inline constexpr std::string_view kPathSeparators = "\\/";
// A file's name begins after the last of these: the separators, and a drive's colon ("C:name"
// is the file name in the current folder of drive C).
inline constexpr std::string_view kNameBoundaries = "\\/:";
#else
using NativeHandle = int;  // a file descriptor
inline constexpr NativeHandle kNoHandle = -1;
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kPathSeparators = "/";
inline constexpr std::string_view kNameBoundaries = "/";
#endif

// Owns one handle of the system and closes it with the object.
class Handle {
 public:
  Handle() = default;
  explicit Handle(NativeHandle handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(Handle&& other) noexcept : handle_(other.handle_) { other.handle_ = kNoHandle; }
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = other.handle_;
      other.handle_ = kNoHandle;
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  bool IsOpen() const { return handle_ != kNoHandle; }
  NativeHandle Native() const { return handle_; }
  void Close();

 private:
  NativeHandle handle_ = kNoHandle;
};

// An open directory. Where the system names entries only by path (Windows), the directory's
// full path goes with it; the open handle keeps another program from renaming or replacing
// the directory, so the path names the same directory for as long as it is held.
struct Directory {
  Handle handle;
  std::string path;
  // Which directory it is, set by OpenDirectory and OpenFolder: a folder closed and opened
  // again by its name is the same one only when these match.
  unsigned long long device = 0;
  unsigned long long index = 0;
  bool IsOpen() const { return handle.IsOpen(); }
  bool SameAs(const Directory& other) const {
    return device == other.device && index == other.index;
  }
};

// What tells a file from another put in its place, and from itself after a write. POSIX: the
// device and file number, the size, the times of the last write and of the last change of its
// status. Windows tells a file's number only through an open handle, so there both sides leave
// it 0 and the times are the last write and the creation.
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long index = 0;
  long long size = -1;
  long long written = 0;
  long long changed = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A file opened for reading, with its size and identity as they were when opened.
struct ReadFile {
  Handle handle;
  long long size = 0;
  FileIdentity identity;
  bool IsOpen() const { return handle.IsOpen(); }
};

// Reads up to `count` bytes at `offset`: the bytes read (fewer only at the end of the file), or
// -1 with `error` set.
long long ReadAt(const ReadFile& file, unsigned char* buffer, std::size_t count, long long offset,
                 std::error_code& error);

enum class EntryKind {
  File,        // a regular file
  Directory,   // a real directory, not a link to one
  LinkToFile,  // a symbolic link whose target is a regular file
  Other,       // anything else: other links, FIFOs, sockets, devices
  Missing,     // nothing of that name
};

// True when the file system can hold a folder of this name. POSIX takes any name without "/"
// and zero bytes; Windows refuses control characters, the characters < > : " / \\ | ? *, blanks
// and dots at the end, reserved device names (CON, NUL, COM1... also with an extension) and
// text that is not UTF-8.
bool IsValidFolderName(std::string_view name);

// A path as a full one, the way the system reads it now: a relative path from the current
// folder (on Windows "C:" and "C:name" from the current folder of drive C), "." parts left out,
// no separator at the end but a root's. The path as given where the system cannot tell.
std::string AbsolutePath(const std::string& path);

// Opens a directory by its path (a link to a directory is followed: the user named it).
std::error_code OpenDirectory(const std::string& path, Directory& out);

// Opens the directory `dir` holds once more, as a handle of its own (never by its path), for
// threads that name entries in it while another thread uses `dir`: calls through one handle
// from several threads pass its count of uses between their processors every time.
std::error_code OpenDirectoryAgain(const Directory& dir, Directory& out);

// Calls `each` for every entry directly in `dir` ("." and ".." left out) with its name and,
// when the listing tells it cheaply, its kind; `kindKnown` is false where the caller has to
// ask `LookAt`. The names come in the order the file system returns them.
using ListCallback = std::function<void(std::string_view name, EntryKind kind, bool kindKnown)>;
std::error_code ListDirectory(const Directory& dir, const ListCallback& each);

// What `name` in `dir` is now, without following a link except to tell what it points to.
// With `identity`, a file's (or a link's target's) identity too, from the same look.
EntryKind LookAt(const Directory& dir, const std::string& name, FileIdentity* identity = nullptr);

// True when `name` in `dir` is a symbolic link whose target is written relative to where the
// link lies: moved into a folder, such a link would point elsewhere.
bool IsRelativeLink(const Directory& dir, const std::string& name);

// Makes the folder `name` in `dir`; file_exists when something of that name is there.
std::error_code MakeFolder(const Directory& dir, const std::string& name);

// Opens the folder `name` in `dir`, never through a link; not_a_directory (or too many links)
// when the name is no real directory.
std::error_code OpenFolder(const Directory& dir, const std::string& name, Directory& out);

// How many more handles the process may open now. POSIX first raises the process's limit of
// open files to the most it may have (a directory with thousands of artists needs as many
// folders), then counts the descriptors already open.
std::size_t SpareHandles();

// Removes the folder `name` in `dir` if it is empty; a folder with anything in it stays.
std::error_code RemoveEmptyFolder(const Directory& dir, const std::string& name);

// Opens `name` in `dir` for reading without blocking on a FIFO; a link is followed only when
// `followLink` is set. No such file, or something other than a regular file once opened,
// gives no_such_file_or_directory, so a caller can tell a file that is gone from one that
// cannot be read.
std::error_code OpenForReading(const Directory& dir, const std::string& name, bool followLink,
                               ReadFile& out);
// The same by path, following links, for a file named on its own.
std::error_code OpenForReading(const std::string& path, ReadFile& out);

// Which entry `name` in `dir` is, never following a link: a link is itself an entry. Its
// device and number (on Windows the volume's serial number and the file ID), its size and the
// time of its last write; `changed` is left 0.
std::error_code EntryIdentity(const Directory& dir, const std::string& name, FileIdentity& out);

// The full path of the directory `dir` holds, as the system names it now (a link the user typed
// resolved), for people to read and for finding the directory again; `typed` is the path it was
// opened by, taken where the system cannot tell. No separator at its end but for a root.
std::string FullPathOf(const Directory& dir, const std::string& typed);

// Holds the file `name` of `dir` for its move. On Windows it is opened so that, until the move
// or until `out` is closed, no other program can open it for writing, delete or rename it; and
// when another program has it open for writing now, or open in a way that forbids moving it,
// nothing is held and the answer is device_or_resource_busy. POSIX systems have no locks that
// bind other programs: nothing is held there, and the answer is always success.
std::error_code HoldForMove(const Directory& dir, const std::string& name, Handle& out);

// Moves `name` from `from` into `to` under the same name, never replacing anything there:
// file_exists when the name is taken, also by another name of the same file (a hard link): both
// names stay. Where the file system has no atomic way to refuse a replacement, a hard link and
// the removal of the old name do the same; where it has no hard links either, the target name is
// reserved first (MoveOverReservation). On Windows the file is held across the move
// (HoldForMove): device_or_resource_busy when another program has it open for writing.
std::error_code MoveNoReplace(const Directory& from, const std::string& name, const Directory& to);

// Moves as MoveNoReplace does, and learns which file systems refuse the atomic rename that never
// replaces (an SFTP server answers it with EINVAL): after the first refusal for a folder, the
// moves into folders of the same device go straight to the way without it (MoveWithoutRename),
// which never replaces either. Where the folder's file system damages moved files
// (KnownFaultsOf), nothing is moved: MovesWouldDamage. One per run or undo, used by one thread.
class NoReplaceMover {
 public:
  virtual ~NoReplaceMover() = default;
  std::error_code Move(const Directory& from, const std::string& name, const Directory& to);

 protected:
  // The atomic rename that never replaces; operation_not_supported where the file system refuses
  // it. Tests replace it to count the tries.
  virtual std::error_code RenameNoReplace(const Directory& from, const std::string& name,
                                          const Directory& to);

 private:
  std::vector<unsigned long long> refusing_;  // the devices whose file system refused it
  // Per device of a target folder: whether its file system damages moved files (KnownFaultsOf).
  std::vector<std::pair<unsigned long long, bool>> damaging_;
};

// The move where the atomic no-replace rename is refused: a hard link, which fails on a taken
// name just as well, and the removal of the old name once the link stands; where the file system
// has no hard links either, over a reservation of the target name (MoveOverReservation). Windows
// renames without replacing on every file system it writes: there it is the rename by path.
std::error_code MoveWithoutRename(const Directory& from, const std::string& name,
                                  const Directory& to);

#ifndef _WIN32
// The move of last resort, for file systems with neither a no-replace rename nor hard links (FAT
// and exFAT through FUSE): the target name is made as an empty file of this program's own, which
// fails when the name is taken; the file is renamed over it only while that name still holds the
// very file made, still empty. `inTheGap` is called between the two steps (tests put a file
// there). What no system call can shut is the moment between that last look and the rename.
std::error_code MoveOverReservation(const Directory& from, const std::string& name,
                                    const Directory& to,
                                    const std::function<void()>& inTheGap = {});
#endif

// True when the file system of `dir` keeps a file's number (device and inode, the file ID)
// while the file moves and is mounted again; false for FAT, exFAT, file systems in user space
// and network shares, whose numbers are made up as the files are met.
bool KeepsFileNumbers(const Directory& dir);

// What the file system of `dir` is known to do wrong. fusefat (FAT in user space) answers one of
// two opens of a file read at once with zeros, and a rename there can leave the file's old entry
// behind beside the new one, both holding the file's clusters: the image is damaged, and removing
// the stray entry frees the file's data. On Linux the table of mounts tells it by the mount that
// holds the directory (FUSE file systems share one statfs magic number); Windows has no such
// file system.
struct KnownFaults {
  bool readsWrongInParallel = false;  // the run reads one file at a time there
  bool damagesMovedFiles = false;     // nothing is made or moved there: MovesWouldDamage
};
KnownFaults KnownFaultsOf(const Directory& dir);

// The reason a folder or a move is refused on a file system that damages moved files.
std::error_code MovesWouldDamage();

// Which file an open handle stands for: device and number (volume serial and file ID), size and
// time of last write.
std::error_code HandleIdentity(const Handle& file, FileIdentity& out);

// The program's own files: the journals of its runs.

// Where Ordalo keeps them: %LOCALAPPDATA%\Ordalo on Windows, elsewhere $XDG_STATE_HOME/ordalo or,
// without that, ~/.local/state/ordalo. With `make` the directory, and those above it, are made
// where missing (only their owner may enter what is made); without, a missing one is
// no_such_file_or_directory. `path` is its path either way.
std::error_code OpenStateDirectory(bool make, Directory& out, std::string& path);

// A file of the program's own in `dir`, never reached through a link, for reading and for
// appending at its end: made new (file_exists when the name is taken; readable by its owner
// only) or opened as it is.
std::error_code CreateOwnFile(const Directory& dir, const std::string& name, Handle& out);
std::error_code OpenOwnFile(const Directory& dir, const std::string& name, bool forWriting,
                            Handle& out);
// Writes all of `bytes` at the end of the file.
std::error_code AppendToFile(const Handle& file, std::string_view bytes);
// Makes what was written to the file durable: on the disk, not only in the system's cache.
std::error_code SyncFile(const Handle& file);
// Makes the names made or removed in `dir` durable. Nothing to do on Windows, whose file
// systems log every change of a name before they make it.
std::error_code SyncDirectory(const Directory& dir);
std::error_code ReadWholeFile(const Handle& file, std::string& out);
// Takes the file's lock without waiting: device_or_resource_busy while another holds it. The
// lock goes with the handle, and with the process when it ends, however it ends.
std::error_code LockFile(const Handle& file);
std::error_code RemoveFile(const Directory& dir, const std::string& name);

}  // namespace ordalo::platform
