// SPDX-License-Identifier: MIT
// Another program that has a file open for writing, as a download in progress or a tagger
// saving has it:
//
//   file_holder.exe FILE MARKER SECONDS
//
// opens FILE for writing (others may read it, nothing more), writes nothing, makes MARKER once it
// holds the file, and holds it until MARKER is gone or SECONDS have passed. Status 1 when it
// cannot open FILE or make MARKER.
#include <windows.h>

#include <string>

#include "Console.h"
#include "FileSystem.h"
#include "WideText.h"

int main(int argc, char** argv) {
  using namespace ordalo::platform;
  const auto arguments = ProgramArguments(argc, argv);
  std::wstring file, marker;
  if (arguments.size() != 3 || !ToWide(arguments[0], file) || !ToWide(arguments[1], marker))
    return 2;
  const Handle held(::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
  const Handle made(
      ::CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  if (!held.IsOpen() || !made.IsOpen()) return 1;
  const DWORD deadline = ::GetTickCount() + 1000 * std::stoul(arguments[2]);
  while (::GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES &&
         static_cast<LONG>(deadline - ::GetTickCount()) > 0)
    ::Sleep(50);
  return 0;
}
