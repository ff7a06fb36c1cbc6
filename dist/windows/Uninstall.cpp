// SPDX-License-Identifier: MIT
// Uninstall.exe in the programs folder: what Settings, Apps, the registry's UninstallString and
// QuietUninstallString and a user's "Uninstall.exe /S" start. The uninstaller NSIS writes
// (dist/windows/ordalo.nsi) lies beside it as ordalo-uninstaller.exe; started by itself, NSIS's
// stub copies it to a temporary folder, starts the copy and ends at once with status 0, before
// any of the script has run, so that nobody learns how the uninstall went. This program waits
// for it instead and ends with its status:
//
//   Uninstall.exe [ARGUMENTS]
//
// copies ordalo-uninstaller.exe into a new temporary folder that only the system, the
// administrators and this user may touch, starts the copy there with the same ARGUMENTS (such as
// /S) and "_?=" with the programs folder (NSIS then runs in place, without a copy of its own),
// waits for its end and ends with its status: 0 when everything went, 2 when it gave up because
// Ordalo was busy and stayed, what NSIS ended with otherwise (1: the user cancelled), 3 when it
// could not be started at all (said in a message box, unless ARGUMENTS hold /S).
//
// NSIS cannot remove this program while it runs. After an uninstall that went, this program
// moves its own file out of the programs folder (Windows lets a running program's file be
// renamed on its volume, not deleted; so does wine), has it deleted at the next start of Windows
// and removes the programs folder if nothing else is left in it. The copy of the uninstaller is
// deleted once it has ended.
#include <windows.h>
// After windows.h.
#include <sddl.h>

#include <string>
#include <string_view>

namespace {

constexpr int kCouldNotStart = 3;
constexpr wchar_t kUninstaller[] = L"ordalo-uninstaller.exe";
constexpr wchar_t kCaption[] = L"Ordalo deinstallieren";
// How long the ended uninstaller's copy may stay locked before it is left to the next start of
// Windows.
constexpr int kDeleteTries = 40;
constexpr DWORD kDeletePauseMs = 50;

// A Windows error as the system words it, in the user's language.
std::wstring Reason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring reason = length ? std::wstring(text, length) : L"Fehler " + std::to_wstring(error);
  ::LocalFree(text);
  while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' ||
                             reason.back() == L' ' || reason.back() == L'.')) {
    reason.pop_back();
  }
  return reason;
}

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (size == 0) return {};
    if (size < path.size()) {
      path.resize(size);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring TempFolder() {
  std::wstring path(MAX_PATH + 1, L'\0');
  const DWORD size = ::GetTempPathW(static_cast<DWORD>(path.size()), path.data());
  if (size == 0 || size >= path.size()) return {};
  path.resize(size);
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

// A name no other run of this program uses at the same moment; the folder is made new, never
// taken over, so its name need not be secret.
std::wstring UniqueName(const wchar_t* prefix, unsigned attempt) {
  wchar_t name[64];
  const unsigned long long stamp = ::GetTickCount64();
  ::wsprintfW(name, L"%s%08lX%04X%02X", prefix, ::GetCurrentProcessId(),
              static_cast<unsigned>(stamp & 0xFFFF), attempt & 0xFF);
  return name;
}

// The security of the temporary folder: only the system, the administrators and this user,
// none of what the folder above it grants (a shared %TEMP% may let every user write), so that
// nobody can swap the program this elevated process then starts.
struct PrivateSecurity {
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  PrivateSecurity() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    alignas(TOKEN_USER) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    wchar_t* user = nullptr;
    if (::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
        ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &user)) {
      const std::wstring descriptor =
          L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + std::wstring(user) + L")";
      ::ConvertStringSecurityDescriptorToSecurityDescriptorW(
          descriptor.c_str(), SDDL_REVISION_1, &attributes.lpSecurityDescriptor, nullptr);
      ::LocalFree(user);
    }
    ::CloseHandle(token);
  }
  PrivateSecurity(const PrivateSecurity&) = delete;
  PrivateSecurity& operator=(const PrivateSecurity&) = delete;
  ~PrivateSecurity() { ::LocalFree(attributes.lpSecurityDescriptor); }
  bool Made() const { return attributes.lpSecurityDescriptor != nullptr; }
};

// A new folder in %TEMP%, or empty with the error in `error`.
std::wstring MakePrivateFolder(DWORD& error) {
  const std::wstring temp = TempFolder();
  PrivateSecurity security;
  if (temp.empty() || !security.Made()) {
    error = ::GetLastError();
    return {};
  }
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::wstring folder = temp + L"\\" + UniqueName(L"Ordalo-Deinstallation-", attempt);
    if (::CreateDirectoryW(folder.c_str(), &security.attributes)) return folder;
    error = ::GetLastError();
    if (error != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

// The command line as this program got it, without the program's own name (the rule by which
// Windows' C runtime finds argv[0]): the arguments go on to NSIS exactly as written.
std::wstring_view OwnArguments() {
  std::wstring_view line = ::GetCommandLineW();
  size_t end = 0;
  if (!line.empty() && line.front() == L'"') {
    end = line.find(L'"', 1);
    end = end == std::wstring_view::npos ? line.size() : end + 1;
  } else {
    end = line.find_first_of(L" \t");
    if (end == std::wstring_view::npos) end = line.size();
  }
  line.remove_prefix(end);
  while (!line.empty() && (line.front() == L' ' || line.front() == L'\t')) line.remove_prefix(1);
  return line;
}

// /S as NSIS takes it: a word of its own, unquoted.
bool Silent(std::wstring_view arguments) {
  for (size_t at = arguments.find(L"/S"); at != std::wstring_view::npos;
       at = arguments.find(L"/S", at + 1)) {
    const bool starts = at == 0 || arguments[at - 1] == L' ' || arguments[at - 1] == L'\t';
    const bool ends =
        at + 2 == arguments.size() || arguments[at + 2] == L' ' || arguments[at + 2] == L'\t';
    if (starts && ends) return true;
  }
  return false;
}

// Deletes the file of a program that has just ended; Windows may hold its image a moment
// longer. What stays goes at the next start of Windows.
void DeleteEnded(const std::wstring& path) {
  for (int attempt = 0; attempt < kDeleteTries; ++attempt) {
    if (::DeleteFileW(path.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND) return;
    ::Sleep(kDeletePauseMs);
  }
  ::MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

// This program's own file out of the programs folder, to `temporary` when that lies on the same
// volume, else beside the programs folder; deleted at the next start of Windows, where it is
// then. Where it cannot be moved, it is deleted at the next start of Windows in its place, and
// the programs folder after it.
void RemoveSelf(const std::wstring& self, const std::wstring& programs,
                const std::wstring& temporary) {
  const std::wstring places[] = {
      temporary.empty() ? std::wstring() : temporary + L"\\Uninstall.exe",
      FolderOf(programs).empty()
          ? std::wstring()
          : FolderOf(programs) + L"\\" + UniqueName(L"~Ordalo-", 0) + L".tmp",
  };
  std::wstring moved;
  for (const std::wstring& place : places) {
    if (place.empty()) continue;
    // No MOVEFILE_COPY_ALLOWED: a running program can only be renamed on its own volume.
    if (::MoveFileExW(self.c_str(), place.c_str(), 0)) {
      moved = place;
      break;
    }
    // The uninstaller took it (a system that lets a running program's file go).
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) break;
  }
  if (!moved.empty()) {
    ::MoveFileExW(moved.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  } else if (::GetFileAttributesW(self.c_str()) != INVALID_FILE_ATTRIBUTES) {
    ::MoveFileExW(self.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    ::MoveFileExW(programs.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return;
  }
  // Only an empty folder goes: what a user put there stays, as the uninstaller leaves it.
  if (!::RemoveDirectoryW(programs.c_str()) && ::GetLastError() != ERROR_DIR_NOT_EMPTY &&
      ::GetLastError() != ERROR_FILE_NOT_FOUND) {
    ::MoveFileExW(programs.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  }
}

// The temporary folder goes, now when it is empty, else after the file of this program in it at
// the next start of Windows. A folder that is a process's current one cannot go.
void LeaveTemporary(const std::wstring& temporary) {
  ::SetCurrentDirectoryW(FolderOf(temporary).c_str());
  if (!::RemoveDirectoryW(temporary.c_str())) {
    ::MoveFileExW(temporary.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  }
}

int CouldNotStart(bool silent, DWORD error) {
  if (!silent) {
    if (error == ERROR_SUCCESS) error = ERROR_GEN_FAILURE;
    const std::wstring text = L"Ordalo kann nicht deinstalliert werden: " + Reason(error) + L".";
    ::MessageBoxW(nullptr, text.c_str(), kCaption, MB_OK | MB_ICONERROR);
  }
  return kCouldNotStart;
}

int Run() {
  const std::wstring_view arguments = OwnArguments();
  const bool silent = Silent(arguments);
  const std::wstring self = ModulePath();
  const std::wstring programs = FolderOf(self);
  // NSIS takes the folder from the last " _?=" of its command line to its end, unquoted: a
  // folder whose name held one more would name another folder.
  if (programs.empty() || programs.find(L" _?=") != std::wstring::npos) {
    return CouldNotStart(silent, ERROR_BAD_PATHNAME);
  }
  DWORD error = 0;
  const std::wstring temporary = MakePrivateFolder(error);
  if (temporary.empty()) return CouldNotStart(silent, error);
  // Nothing of this process holds the programs folder, so that it can go.
  ::SetCurrentDirectoryW(temporary.c_str());
  const std::wstring copy = temporary + L"\\" + kUninstaller;
  const std::wstring original = programs + L"\\" + kUninstaller;
  if (!::CopyFileW(original.c_str(), copy.c_str(), TRUE)) {
    error = ::GetLastError();
    LeaveTemporary(temporary);
    return CouldNotStart(silent, error);
  }
  std::wstring command = L"\"" + copy + L"\"";
  if (!arguments.empty()) command += L" " + std::wstring(arguments);
  command += L" _?=" + programs;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        temporary.c_str(), &startup, &process)) {
    error = ::GetLastError();
    ::DeleteFileW(copy.c_str());
    LeaveTemporary(temporary);
    return CouldNotStart(silent, error);
  }
  ::CloseHandle(process.hThread);
  // The user may take as long as they like over the uninstaller's pages.
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  if (!::GetExitCodeProcess(process.hProcess, &status)) status = kCouldNotStart;
  ::CloseHandle(process.hProcess);
  DeleteEnded(copy);
  if (status == 0) RemoveSelf(self, programs, temporary);
  LeaveTemporary(temporary);
  return static_cast<int>(status);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return Run();
}
