// SPDX-License-Identifier: MIT
// Start-up on Windows: the main window first, so that its closing ends the application, then
// the Info window, hidden until the Info button shows it. A folder given on the command line
// (Explorer's "Mit Ordalo sortieren" gives it as "%V") fills the folder field. A program without
// a console of its own answers --help, --version and wrong use on the console it was started
// from, in the file or pipe its output goes to, or else in a message box.
#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

#include "ApiText.h"
#include "Console.h"
#include "Dialogs.h"
#include "InformationOptions.h"
#include "Language.h"
#include "Win32Dialogs.h"
#include "Win32InfoWindow.h"
#include "Win32MainWindow.h"

namespace {

bool HasStandardHandle(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// The console of the program that started this one, where there is one (a Command Prompt does
// not wait for a windows program, so the text may come after its next prompt).
bool UseParentConsole() {
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return false;
  for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    if (HasStandardHandle(which)) continue;
    const HANDLE console =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return false;
    ::SetStdHandle(which, console);
  }
  return true;
}

// On standard error for wrong use, in a message box with the stop icon where there is no
// console.
void ShowInformation(const std::string& text, bool wrongUse) {
  if (HasStandardHandle(wrongUse ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE) || UseParentConsole()) {
    ordalo::platform::UseUtf8Console();
    (wrongUse ? std::cerr : std::cout) << text << std::flush;
    return;
  }
  ordalo::ShowMessageBox(nullptr, ordalo::ApiText(text), ordalo::ApiText(ordalo::kApplicationTitle),
                         MB_OK | (wrongUse ? MB_ICONSTOP : 0));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ordalo;
  platform::UseUserLanguage();
  const auto arguments = ReadWindowArguments(platform::ProgramArguments(argc, argv));
  if (arguments.wrongUse) {
    ShowInformation(*arguments.wrongUse + "\n", true);
    return 2;
  }
  if (arguments.answer) {
    ShowInformation(*arguments.answer, false);
    return 0;
  }
  // The folder picker and the picture's decoder are COM objects of this thread.
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  int status = 0;
  {
    Win32Dialogs dialogs;
    ShellLinkOpener opener;
    Win32MainWindow mainWindow(dialogs);
    dialogs.SetApplicationWindow(mainWindow.Window());
    Win32InfoWindow infoWindow(mainWindow.Window(), opener);
    mainWindow.SetInfoWindow(&infoWindow);
    if (arguments.directory) mainWindow.Form().folderEdit.SetText(*arguments.directory);
    mainWindow.Show();
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    status = message.message == WM_QUIT ? static_cast<int>(message.wParam) : 1;
  }
  ::CoUninitialize();
  return status;
}
