// SPDX-License-Identifier: MIT
// The windows' dialogs and links over Win32: message boxes with the German buttons, the shell's
// folder picker, and the shell opening an address.
#pragma once

#include <windows.h>

#include "Dialogs.h"

namespace ordalo {

class Win32Dialogs : public Dialogs {
 public:
  // The message boxes are owned by the application's window, which they disable while open.
  void SetApplicationWindow(HWND window) { applicationWindow_ = window; }

  bool AskConfirmation(const std::string& text) override;
  bool AskWarning(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  bool ShowSummary(const std::string& text, bool details) override;
  void ShowList(const std::string& caption, const std::string& heading,
                const std::vector<std::string>& lines) override;
  void ShowError(const std::string& text) override;
  std::optional<std::string> PickFolder(const Form& owner, const std::string& prompt) override;

 private:
  HWND applicationWindow_ = nullptr;
};

class ShellLinkOpener : public LinkOpener {
 public:
  void OpenLink(const std::string& address) override;
};

// A message box of the application: centred on the screen of `owner`; with MB_YESNO its
// buttons say "&Ja" and "&Nein", and Esc or a close request answers "&Nein" (IDNO). Returns the
// button's id. With `okAndDetails` (and MB_YESNO) they say "OK" and "&Details…" instead, and Esc
// answers "OK" (IDYES).
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style,
                   bool okAndDetails = false);

}  // namespace ordalo
