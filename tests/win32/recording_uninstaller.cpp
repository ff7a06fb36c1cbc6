// SPDX-License-Identifier: MIT
// Stands in for the uninstaller NSIS writes (ordalo-uninstaller.exe) beside a copy of
// Uninstall.exe (scripts/test.d/40-windows.sh), and records how Uninstall.exe started it:
//
//   ordalo-uninstaller.exe ARGUMENTS... _?=FOLDER
//
// waits a second first, so that a caller that does not wait for it has ended by then. With
// ORDALO_TEST_STATUS 0 it removes FOLDER's files as the uninstaller does, ordalo-uninstaller.exe
// and Uninstall.exe (which stays while it runs). Then it writes to the file ORDALO_TEST_RECORD
// names, in UTF-8, one line each: its command line as it got it, the file of its own program, its
// current folder, and "Uninstall.exe stays" or "Uninstall.exe deleted"; and ends with the status
// ORDALO_TEST_STATUS.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "WideText.h"

namespace {

std::wstring Variable(const wchar_t* name) {
  std::wstring value(32767, L'\0');
  value.resize(::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
  return value;
}

}  // namespace

int main() {
  using ordalo::platform::FromWide;
  ::Sleep(1000);
  const std::wstring line = ::GetCommandLineW();
  const size_t folderAt = line.rfind(L" _?=");
  if (folderAt == std::wstring::npos) return 99;
  const std::wstring folder = line.substr(folderAt + 4);
  const int status = std::stoi(Variable(L"ORDALO_TEST_STATUS"));
  bool uninstallDeleted = false;
  if (status == 0) {
    ::DeleteFileW((folder + L"\\ordalo-uninstaller.exe").c_str());
    uninstallDeleted = ::DeleteFileW((folder + L"\\Uninstall.exe").c_str());
  }
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  wchar_t current[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, current);
  std::ofstream record(std::filesystem::path(Variable(L"ORDALO_TEST_RECORD")), std::ios::binary);
  record << FromWide(line) << "\n"
         << FromWide(self) << "\n"
         << FromWide(current) << "\n"
         << (uninstallDeleted ? "Uninstall.exe deleted" : "Uninstall.exe stays") << "\n";
  return record.good() ? status : 98;
}
