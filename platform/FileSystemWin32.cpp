// SPDX-License-Identifier: MIT
// The file system on Windows, through the wide API only. Every path is a directory's full path in
// the \\?\ form followed by a name exactly as the listing gave it: no limit of 260 characters,
// and no name changes on its way (a device name such as NUL, or a dot at the end, stays a
// name). The chosen directory and every folder the run uses are held open without sharing
// deletion, so no other program can rename, remove or replace them while the run works, and
// their paths keep naming what the run holds. A file is held from its turn across its move in
// the same way, and a file that another program writes is never moved.
// windows.h comes first: the shell's headers build on it.
// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <winioctl.h>
#include <winternl.h>
// clang-format on

#include <algorithm>
#include <memory>
#include <vector>

#include "FileSystem.h"
#include "PathRules.h"
#include "WideText.h"

namespace ordalo::platform {

namespace {

std::error_code Missing() {
  return std::make_error_code(std::errc::no_such_file_or_directory);
}

// The system's errors as the portable conditions the run tells apart; others keep their code.
std::error_code ErrorFrom(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return Missing();
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return std::make_error_code(std::errc::file_exists);
    case ERROR_ACCESS_DENIED:
      return std::make_error_code(std::errc::permission_denied);
    case ERROR_WRITE_PROTECT:
      return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return std::make_error_code(std::errc::device_or_resource_busy);
    case ERROR_DIRECTORY:
      return std::make_error_code(std::errc::not_a_directory);
    case ERROR_DIR_NOT_EMPTY:
      return std::make_error_code(std::errc::directory_not_empty);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_NOT_SAME_DEVICE:
      return std::make_error_code(std::errc::cross_device_link);
    default:
      return {static_cast<int>(error), std::system_category()};
  }
}

std::error_code LastError() {
  return ErrorFrom(::GetLastError());
}

// `name` inside `dir`; false when the name is no text Windows can hold.
bool Inside(const Directory& dir, const std::string& name, std::wstring& out) {
  return ToWide(dir.path + name, out);
}

// Calls a function of the system that writes a path into a buffer and tells the size it needs
// when the buffer is too small (some say so through an error instead), until the path fits.
template <typename Call>
std::error_code PathFromSystem(std::wstring& out, Call call) {
  out.assign(MAX_PATH, L'\0');
  while (out.size() <= 32768 * 2) {
    const DWORD size = call(out.data(), static_cast<DWORD>(out.size()));
    const DWORD error = size == 0 ? ::GetLastError() : ERROR_SUCCESS;
    if (size != 0 && size < out.size()) {
      out.resize(size);
      return {};
    }
    if (size == 0 && error != ERROR_MORE_DATA && error != ERROR_INSUFFICIENT_BUFFER)
      return ErrorFrom(error);
    out.assign(std::max<std::size_t>(size, out.size() * 2), L'\0');
  }
  return std::make_error_code(std::errc::filename_too_long);
}

bool IsRoot(std::wstring_view path) {
  return path.size() >= 2 && path[path.size() - 2] == L':' && path.back() == L'\\';
}

// A path the user gave, made full, in the \\?\ form (UNC paths as \\?\UNC\). "/" is read as "\",
// and a relative path starts at the current directory, as Windows reads paths everywhere.
std::error_code FullPath(const std::string& path, std::wstring& out) {
  std::wstring wide;
  if (!ToWide(path, wide)) return Missing();
  if (wide.starts_with(L"\\\\?\\")) {
    out = wide;
    return {};
  }
  std::wstring full;
  const auto failed = PathFromSystem(full, [&](wchar_t* buffer, DWORD size) {
    return ::GetFullPathNameW(wide.c_str(), size, buffer, nullptr);
  });
  if (failed) return failed;
  if (full.starts_with(L"\\\\.\\")) {
    out = full;  // a device such as \\.\NUL, which is no directory
  } else if (full.starts_with(L"\\\\")) {
    out = L"\\\\?\\UNC\\" + full.substr(2);
  } else {
    out = L"\\\\?\\" + full;
  }
  return {};
}

// Closes a search on every way out.
struct FindCloser {
  void operator()(HANDLE search) const { ::FindClose(search); }
};

bool IsLinkTag(DWORD tag) {
  // Symbolic links and junctions stand for another name; other reparse points (files kept in
  // the cloud, deduplicated files) are the files themselves.
  return IsReparseTagNameSurrogate(tag);
}

HANDLE OpenEntry(const std::wstring& path, DWORD access, DWORD share, DWORD flags) {
  return ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool AttributeTags(HANDLE handle, FILE_ATTRIBUTE_TAG_INFO& info) {
  return ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info) != 0;
}

// True when the entry at `path` is a symbolic link or a junction, not what it points to.
bool IsLink(const std::wstring& path) {
  const Handle entry(
      OpenEntry(path, FILE_READ_ATTRIBUTES, kShareAll, FILE_FLAG_OPEN_REPARSE_POINT));
  FILE_ATTRIBUTE_TAG_INFO info{};
  return entry.IsOpen() && AttributeTags(entry.Native(), info) &&
         (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLinkTag(info.ReparseTag);
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
  const Handle first(OpenEntry(a, FILE_READ_ATTRIBUTES, kShareAll, FILE_FLAG_OPEN_REPARSE_POINT));
  const Handle second(OpenEntry(b, FILE_READ_ATTRIBUTES, kShareAll, FILE_FLAG_OPEN_REPARSE_POINT));
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  return first.IsOpen() && second.IsOpen() && ::GetFileInformationByHandle(first.Native(), &x) &&
         ::GetFileInformationByHandle(second.Native(), &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

long long Ticks(const FILETIME& time) {
  return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                                time.dwLowDateTime);
}

// A path's look tells no file number, so neither side of a comparison takes it (see
// FileIdentity).
FileIdentity IdentityOf(DWORD sizeHigh, DWORD sizeLow, const FILETIME& written,
                        const FILETIME& created) {
  FileIdentity identity;
  identity.size =
      static_cast<long long>((static_cast<unsigned long long>(sizeHigh) << 32) | sizeLow);
  identity.written = Ticks(written);
  identity.changed = Ticks(created);
  return identity;
}

// What an open that failed means for a reader: a name that is gone, or a directory (which
// Windows refuses to open as a file), is no file to read.
std::error_code OpenFailure(const std::wstring& path) {
  const DWORD error = ::GetLastError();
  if (error == ERROR_ACCESS_DENIED) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return Missing();
  }
  return ErrorFrom(error);
}

HANDLE OpenToRead(const std::wstring& path, bool followLink) {
  // Shared with every other program, so that no file another one has open stands in the way of
  // reading its tag; one that is written is never moved (HoldForMove).
  return ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
                       nullptr);
}

// Opens for reading and keeps the handle only for a file on a disk: a directory, a device
// (a name such as \\.\NUL) or a link put where a file was listed is no file to read.
std::error_code OpenFile(const std::wstring& path, bool followLink, ReadFile& out) {
  Handle file(OpenToRead(path, followLink));
  if (!file.IsOpen()) return OpenFailure(path);
  if (::GetFileType(file.Native()) != FILE_TYPE_DISK) return Missing();
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!AttributeTags(file.Native(), info)) return LastError();
  if (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Missing();
  if (!followLink && (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    if (IsLinkTag(info.ReparseTag)) return Missing();
    // A file kept in the cloud is read through the system's filter, which opening the reparse
    // point itself would bypass.
    file = Handle(OpenToRead(path, true));
    if (!file.IsOpen()) return OpenFailure(path);
  }
  BY_HANDLE_FILE_INFORMATION opened{};
  if (!::GetFileInformationByHandle(file.Native(), &opened)) return LastError();
  out.handle = std::move(file);
  out.identity = IdentityOf(opened.nFileSizeHigh, opened.nFileSizeLow, opened.ftLastWriteTime,
                            opened.ftCreationTime);
  out.size = out.identity.size;
  return {};
}

// Opens a directory to hold it: read and write stay shared, deletion (and so renaming) not.
// Listing rights make the share mode count; a handle with no data rights would block nothing.
HANDLE HoldDirectory(const std::wstring& path, DWORD flags) {
  return OpenEntry(path, FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
                   FILE_SHARE_READ | FILE_SHARE_WRITE, flags);
}

bool IsRealDirectory(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  return AttributeTags(handle, info) && (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !((info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLinkTag(info.ReparseTag));
}

// The reparse data of a symbolic link: its tag, then at byte 16 its flags.
constexpr DWORD kSymlinkFlagRelative = 1;

// Renames the file `file` holds to `name` inside the folder `folder` holds, never replacing
// anything there. Named relative to the held folder, it cannot land anywhere else.
DWORD RenameInto(HANDLE file, HANDLE folder, const std::wstring& name) {
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = folder;
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::copy(name.begin(), name.end(), info->FileName);
  // SetFileInformationByHandle does the same where Windows has it whole; wine's takes no
  // RootDirectory and loses the reason of a failure.
  IO_STATUS_BLOCK done{};
  const NTSTATUS status = ::NtSetInformationFile(
      file, &done, info, static_cast<ULONG>(buffer.size()), FileRenameInformation);
  return status >= 0 ? ERROR_SUCCESS : ::RtlNtStatusToDosError(status);
}

}  // namespace

void Handle::Close() {
  if (handle_ == kNoHandle || handle_ == nullptr) return;
  ::CloseHandle(handle_);
  handle_ = kNoHandle;
}

bool IsValidFolderName(std::string_view name) {
  std::wstring wide;
  // Windows keeps names of up to 255 UTF-16 units.
  if (name.empty() || !ToWide(name, wide) || wide.size() > 255) return false;
  if (wide.back() == L' ' || wide.back() == L'.') return false;
  for (const wchar_t c : wide)
    if (c < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos)
      return false;
  // Device names, in any case, with or without an extension, and with blanks before it.
  return !IsWindowsDeviceName(name);
}

long long ReadAt(const ReadFile& file, unsigned char* buffer, std::size_t count, long long offset,
                 std::error_code& error) {
  std::size_t done = 0;
  while (done < count) {
    const auto at = static_cast<unsigned long long>(offset) + done;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(file.handle.Native(), buffer + done, want, &got, &where)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      error = LastError();
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return static_cast<long long>(done);
}

std::string AbsolutePath(const std::string& path) {
  std::wstring wide, full;
  if (path.empty() || !ToWide(path, wide) || PathFromSystem(full, [&](wchar_t* buffer, DWORD size) {
        return ::GetFullPathNameW(wide.c_str(), size, buffer, nullptr);
      }))
    return path;
  while (full.size() > 3 && full.back() == L'\\' && !IsRoot(full)) full.pop_back();
  return FromWide(full);
}

std::error_code OpenDirectory(const std::string& path, Directory& out) {
  std::wstring full;
  if (const auto error = FullPath(path, full)) return error;
  // A root keeps its "\"; any other directory opens by its name alone.
  if (!IsRoot(full))
    while (full.size() > 1 && full.back() == L'\\') full.pop_back();
  // A link to a directory is followed (the user named it) ...
  Handle handle(HoldDirectory(full, 0));
  if (!handle.IsOpen()) return LastError();
  if (!IsRealDirectory(handle.Native())) return std::make_error_code(std::errc::not_a_directory);
  // ... and the run names entries through the path of what it holds, never the link's. Where
  // the system cannot tell that path (wine, beyond 260 characters), the path as opened serves.
  std::wstring held;
  if (PathFromSystem(held, [&](wchar_t* buffer, DWORD size) {
        return ::GetFinalPathNameByHandleW(handle.Native(), buffer, size, VOLUME_NAME_DOS);
      }))
    held = full;
  if (held.back() != L'\\') held += L'\\';
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle.Native(), &info)) return LastError();
  out.handle = std::move(handle);
  out.path = FromWide(held);
  out.device = info.dwVolumeSerialNumber;
  out.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return {};
}

std::error_code ListDirectory(const Directory& dir, const ListCallback& each) {
  std::wstring pattern;
  if (!ToWide(dir.path + "*", pattern)) return Missing();
  WIN32_FIND_DATAW found{};
  HANDLE first = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                    nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (first == INVALID_HANDLE_VALUE) {
    // A drive's root has no "." and "..": nothing at all is found there when it is empty.
    return ::GetLastError() == ERROR_FILE_NOT_FOUND ? std::error_code() : LastError();
  }
  const std::unique_ptr<void, FindCloser> search(first);
  do {
    const std::string name = FromWide(found.cFileName);
    if (name == "." || name == "..") continue;
    const DWORD attributes = found.dwFileAttributes;
    // A link needs a look at what it points to; every other kind shows in the listing.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLinkTag(found.dwReserved0))
      each(name, EntryKind::Other, false);
    else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      each(name, EntryKind::Directory, true);
    else
      each(name, EntryKind::File, true);
  } while (::FindNextFileW(search.get(), &found));
  return ::GetLastError() == ERROR_NO_MORE_FILES ? std::error_code() : LastError();
}

EntryKind LookAt(const Directory& dir, const std::string& name, FileIdentity* identity) {
  std::wstring path;
  if (!Inside(dir, name, path)) return EntryKind::Missing;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    // A name the system refuses (one a listing gave, under wine with a control character in it)
    // is there but cannot be reached: no missing entry.
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? EntryKind::Missing
                                                                          : EntryKind::Other;
  }
  const DWORD attributes = data.dwFileAttributes;
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !IsLink(path)) {
    if (identity)
      *identity = IdentityOf(data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime,
                             data.ftCreationTime);
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Directory : EntryKind::File;
  }
  // Only a link pays for a second look, at what it points to.
  const Handle target(OpenEntry(path, FILE_READ_ATTRIBUTES, kShareAll, 0));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!target.IsOpen() || !::GetFileInformationByHandle(target.Native(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      ::GetFileType(target.Native()) != FILE_TYPE_DISK)
    return EntryKind::Other;
  if (identity)
    *identity = IdentityOf(info.nFileSizeHigh, info.nFileSizeLow, info.ftLastWriteTime,
                           info.ftCreationTime);
  return EntryKind::LinkToFile;
}

bool IsRelativeLink(const Directory& dir, const std::string& name) {
  std::wstring path;
  if (!Inside(dir, name, path)) return false;
  const Handle link(OpenEntry(path, FILE_READ_ATTRIBUTES, kShareAll, FILE_FLAG_OPEN_REPARSE_POINT));
  if (!link.IsOpen()) return false;
  std::vector<unsigned char> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD got = 0;
  if (!::DeviceIoControl(link.Native(), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                         static_cast<DWORD>(data.size()), &got, nullptr) ||
      got < 20)
    return false;
  DWORD tag = 0, flags = 0;
  std::copy_n(data.data(), sizeof tag, reinterpret_cast<unsigned char*>(&tag));
  std::copy_n(data.data() + 16, sizeof flags, reinterpret_cast<unsigned char*>(&flags));
  return tag == IO_REPARSE_TAG_SYMLINK && (flags & kSymlinkFlagRelative);
}

std::error_code MakeFolder(const Directory& dir, const std::string& name) {
  std::wstring path;
  if (!Inside(dir, name, path)) return std::make_error_code(std::errc::invalid_argument);
  if (!::CreateDirectoryW(path.c_str(), nullptr)) return LastError();
  return {};
}

std::error_code OpenDirectoryAgain(const Directory& dir, Directory& out) {
  HANDLE copy = nullptr;
  const HANDLE process = ::GetCurrentProcess();
  if (!::DuplicateHandle(process, dir.handle.Native(), process, &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
    return LastError();
  out.handle = Handle(copy);
  out.path = dir.path;
  out.device = dir.device;
  out.index = dir.index;
  return {};
}

std::error_code OpenFolder(const Directory& dir, const std::string& name, Directory& out) {
  std::wstring path;
  if (!Inside(dir, name, path)) return Missing();
  Handle handle(HoldDirectory(path, FILE_FLAG_OPEN_REPARSE_POINT));
  if (!handle.IsOpen()) return LastError();
  if (!IsRealDirectory(handle.Native())) return std::make_error_code(std::errc::not_a_directory);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle.Native(), &info)) return LastError();
  out.handle = std::move(handle);
  out.path = dir.path + name + kPathSeparator;
  out.device = info.dwVolumeSerialNumber;
  out.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return {};
}

std::size_t SpareHandles() {
  // A process may hold millions of handles; this only keeps a run's use bounded.
  return 1 << 16;
}

std::error_code RemoveEmptyFolder(const Directory& dir, const std::string& name) {
  std::wstring path;
  if (!Inside(dir, name, path)) return Missing();
  if (!::RemoveDirectoryW(path.c_str())) return LastError();
  return {};
}

std::error_code OpenForReading(const Directory& dir, const std::string& name, bool followLink,
                               ReadFile& out) {
  std::wstring path;
  if (!Inside(dir, name, path)) return Missing();
  return OpenFile(path, followLink, out);
}

std::error_code OpenForReading(const std::string& path, ReadFile& out) {
  std::wstring full;
  if (const auto error = FullPath(path, full)) return error;
  return OpenFile(full, true, out);
}

std::error_code HoldForMove(const Directory& dir, const std::string& name, Handle& out) {
  std::wstring path;
  if (!Inside(dir, name, path)) return Missing();
  // DELETE is the right to rename; sharing reading only keeps writers out and keeps others from
  // deleting or renaming it. Refused while another program has it open for writing, or open
  // without letting others delete it (which would refuse the rename as well). A link is held as
  // itself: the link is what moves.
  Handle file(::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                            FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                            nullptr));
  if (!file.IsOpen()) return LastError();
  out = std::move(file);
  return {};
}

std::error_code NoReplaceMover::RenameNoReplace(const Directory& from, const std::string& name,
                                                const Directory& to) {
  std::wstring source, target, wideName;
  if (!Inside(from, name, source) || !Inside(to, name, target) || !ToWide(name, wideName))
    return Missing();
  Handle held;
  if (const auto error = HoldForMove(from, name, held)) return error;
  const DWORD error = RenameInto(held.Native(), to.handle.Native(), wideName);
  held.Close();
  // A rename that never replaces is one step within a volume. Windows refuses it where the
  // target is another name of the same file (a hard link); wine, renaming the POSIX way,
  // reports it done and changes nothing. Either way the name is taken and both names stay.
  if (error == ERROR_SUCCESS) {
    if (::GetFileAttributesW(source.c_str()) != INVALID_FILE_ATTRIBUTES && SameFile(source, target))
      return std::make_error_code(std::errc::file_exists);
    return {};
  }
  return ErrorFrom(error);
}

std::error_code MoveWithoutRename(const Directory& from, const std::string& name,
                                  const Directory& to) {
  std::wstring source, target;
  if (!Inside(from, name, source) || !Inside(to, name, target)) return Missing();
  // Without MOVEFILE_REPLACE_EXISTING a taken name is refused.
  if (!::MoveFileExW(source.c_str(), target.c_str(), 0)) return LastError();
  return {};
}

bool KeepsFileNumbers(const Directory& dir) {
  // NTFS and ReFS keep a file's ID; FAT and exFAT make it from where the entry lies, so it
  // changes when the file moves, and a network share tells what its server makes up.
  wchar_t system[MAX_PATH + 1] = {};
  if (!::GetVolumeInformationByHandleW(dir.handle.Native(), nullptr, 0, nullptr, nullptr, nullptr,
                                       system, MAX_PATH + 1))
    return false;
  const std::wstring_view name = system;
  if (name != L"NTFS" && name != L"ReFS") return false;
  return !dir.path.starts_with("\\\\?\\UNC\\");
}

KnownFaults KnownFaultsOf(const Directory&) {
  // Windows reads and writes FAT and exFAT in its own drivers.
  return {};
}

std::error_code HandleIdentity(const Handle& file, FileIdentity& out) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file.Native(), &info)) return LastError();
  out =
      IdentityOf(info.nFileSizeHigh, info.nFileSizeLow, info.ftLastWriteTime, info.ftCreationTime);
  out.device = info.dwVolumeSerialNumber;
  out.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  out.changed = 0;
  return {};
}

std::error_code EntryIdentity(const Directory& dir, const std::string& name, FileIdentity& out) {
  std::wstring path;
  if (!Inside(dir, name, path)) return Missing();
  const Handle entry(
      OpenEntry(path, FILE_READ_ATTRIBUTES, kShareAll, FILE_FLAG_OPEN_REPARSE_POINT));
  if (!entry.IsOpen()) return LastError();
  return HandleIdentity(entry, out);
}

std::string FullPathOf(const Directory& dir, const std::string&) {
  // The path the run names entries by, in the form people type: "C:\Musik", "\\server\share".
  std::string path = dir.path;
  if (path.starts_with("\\\\?\\UNC\\"))
    path = "\\\\" + path.substr(8);
  else if (path.starts_with("\\\\?\\"))
    path = path.substr(4);
  const bool root = path.size() == 3 && path[1] == ':';
  if (!root && path.size() > 1 && path.back() == '\\') path.pop_back();
  return path;
}

namespace {

// Closes a handle opened for a file of the program's own and keeps it only when it is one.
std::error_code OwnFile(HANDLE opened, Handle& out) {
  if (opened == INVALID_HANDLE_VALUE) return LastError();
  Handle file(opened);
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!AttributeTags(file.Native(), info)) return LastError();
  if (info.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
    return std::make_error_code(std::errc::invalid_argument);
  out = std::move(file);
  return {};
}

HANDLE OpenOwn(const std::wstring& path, DWORD access, DWORD disposition) {
  // Shared with every other use: the lock (LockFile) is what keeps two programs apart.
  return ::CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

std::error_code OpenStateDirectory(bool make, Directory& out, std::string& path) {
  // The environment first, as Windows sets it for every program; the shell's known folder
  // where it is missing.
  std::wstring base(32768, L'\0');
  const DWORD length =
      ::GetEnvironmentVariableW(L"LOCALAPPDATA", base.data(), static_cast<DWORD>(base.size()));
  if (length > 0 && length < base.size()) {
    base.resize(length);
  } else {
    PWSTR known = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known);
    base = SUCCEEDED(result) && known ? known : L"";
    ::CoTaskMemFree(known);
    if (base.empty()) return Missing();
  }
  while (base.size() > 3 && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
  const std::wstring wide = base + L"\\Ordalo";
  path = FromWide(wide);
  if (make) {
    for (const std::wstring& part : {base, wide}) {
      std::wstring full;
      if (const auto error = FullPath(FromWide(part), full)) return error;
      if (!::CreateDirectoryW(full.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return LastError();
    }
  }
  return OpenDirectory(path, out);
}

std::error_code CreateOwnFile(const Directory& dir, const std::string& name, Handle& out) {
  std::wstring path;
  if (!Inside(dir, name, path)) return std::make_error_code(std::errc::invalid_argument);
  return OwnFile(OpenOwn(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW), out);
}

std::error_code OpenOwnFile(const Directory& dir, const std::string& name, bool forWriting,
                            Handle& out) {
  std::wstring path;
  if (!Inside(dir, name, path)) return Missing();
  const DWORD access = forWriting ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  return OwnFile(OpenOwn(path, access, OPEN_EXISTING), out);
}

std::error_code AppendToFile(const Handle& file, std::string_view bytes) {
  LARGE_INTEGER end{};
  if (!::SetFilePointerEx(file.Native(), end, nullptr, FILE_END)) return LastError();
  while (!bytes.empty()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file.Native(), bytes.data(), want, &written, nullptr)) return LastError();
    bytes.remove_prefix(written);
  }
  return {};
}

std::error_code SyncFile(const Handle& file) {
  if (!::FlushFileBuffers(file.Native())) return LastError();
  return {};
}

std::error_code SyncDirectory(const Directory&) {
  return {};
}

std::error_code ReadWholeFile(const Handle& file, std::string& out) {
  out.clear();
  char buffer[1 << 16];
  for (unsigned long long at = 0;;) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!::ReadFile(file.Native(), buffer, sizeof buffer, &got, &where)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) return {};
      return LastError();
    }
    if (got == 0) return {};
    out.append(buffer, got);
    at += got;
  }
}

std::error_code LockFile(const Handle& file) {
  // A byte far beyond any journal's end: locking it keeps no one from reading the file.
  OVERLAPPED beyond{};
  beyond.OffsetHigh = 0x40000000;
  if (::LockFileEx(file.Native(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &beyond))
    return {};
  const DWORD error = ::GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
    return std::make_error_code(std::errc::device_or_resource_busy);
  return ErrorFrom(error);
}

std::error_code RemoveFile(const Directory& dir, const std::string& name) {
  std::wstring path;
  if (!Inside(dir, name, path)) return Missing();
  if (!::DeleteFileW(path.c_str())) return LastError();
  return {};
}

}  // namespace ordalo::platform
