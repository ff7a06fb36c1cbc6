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

// --help and --version on standard output, wrong use in one line on standard error: where they
// go to a file or a pipe, or else on the console the program was started from. Started without
// one (from Explorer, a shortcut), the text shows in a message box, wrong use with the stop
// icon.
int Tell(const ordalo::WindowArguments& arguments) {
  const bool wrongUse = arguments.wrongUse.has_value();
  const std::string text = wrongUse ? *arguments.wrongUse + "\n" : *arguments.answer;
  if (HasStandardHandle(wrongUse ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE) || UseParentConsole()) {
    ordalo::platform::UseUtf8Console();
    (wrongUse ? std::cerr : std::cout) << text << std::flush;
  } else {
    ordalo::ShowMessageBox(nullptr, ordalo::ApiText(text),
                           ordalo::ApiText(ordalo::kApplicationTitle),
                           MB_OK | (wrongUse ? MB_ICONSTOP : 0));
  }
  return wrongUse ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ordalo;
  const auto arguments = ReadWindowArguments(platform::ProgramArguments(argc, argv));
  if (arguments.wrongUse || arguments.answer) return Tell(arguments);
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
