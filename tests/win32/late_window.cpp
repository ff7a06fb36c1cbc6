// SPDX-License-Identifier: MIT
// A program that shows its window only a while after it started, as a program just launched
// does on a slow machine:
//
//   late_window.exe SECONDS
//
// waits SECONDS, then shows a top-level window and ends with status 0 once that window is
// closed (WM_CLOSE, as the cross or the installer's helper sends it), or with status 1 after a
// minute without a close.
#include <windows.h>

#include <string>

#include "Console.h"

namespace {

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    ::DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  const auto arguments = ordalo::platform::ProgramArguments(argc, argv);
  if (arguments.size() != 1) return 2;
  ::Sleep(1000 * std::stoul(arguments[0]));
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"LateWindow";
  if (!::RegisterClassW(&windowClass)) return 1;
  const HWND window =
      ::CreateWindowExW(0, L"LateWindow", L"Late", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, 200, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!window) return 1;
  ::ShowWindow(window, SW_SHOW);
  ::SetTimer(window, 1, 60 * 1000, nullptr);
  MSG message{};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER) return 1;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
