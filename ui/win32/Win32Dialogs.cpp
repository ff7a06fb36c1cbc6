// SPDX-License-Identifier: MIT
#include "Win32Dialogs.h"

// The shell's headers need windows.h first.
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cwchar>

#include "ApiText.h"
#include "Form.h"
#include "Language.h"
#include "Win32Form.h"
#include "Win32ListWindow.h"

namespace ordalo {

namespace {

constexpr const wchar_t* kOriginalProcedure = L"ordalo.MessageBoxProcedure";

// The message box in hand: the hook that catches its first activation and its style.
struct OpeningBox {
  HHOOK hook = nullptr;
  HWND owner = nullptr;
  bool yesNo = false;
  bool okAndDetails = false;
};
constexpr const wchar_t* kEscapeAnswer = L"ordalo.EscapeAnswer";
OpeningBox opening;

// Esc and a close request send IDCANCEL, which a box without a Cancel button ignores: they
// answer No instead.
LRESULT CALLBACK YesNoBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto original = reinterpret_cast<WNDPROC>(::GetPropW(box, kOriginalProcedure));
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    const int answer = static_cast<int>(reinterpret_cast<INT_PTR>(::GetPropW(box, kEscapeAnswer)));
    wParam = MAKEWPARAM(answer, BN_CLICKED);
    lParam = reinterpret_cast<LPARAM>(::GetDlgItem(box, answer));
  } else if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    ::RemovePropW(box, kOriginalProcedure);
    ::RemovePropW(box, kEscapeAnswer);
  }
  return ::CallWindowProcW(original, box, message, wParam, lParam);
}

void CentreOnScreen(HWND window, HWND owner) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(owner ? owner : window, MONITOR_DEFAULTTOPRIMARY),
                    &monitor);
  RECT box{};
  ::GetWindowRect(window, &box);
  const RECT& work = monitor.rcWork;
  ::SetWindowPos(window, nullptr, work.left + (work.right - work.left - (box.right - box.left)) / 2,
                 work.top + (work.bottom - work.top - (box.bottom - box.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The box is made with the system's button texts; it is changed once, when it is first
// activated, before it is drawn.
LRESULT CALLBACK OnBoxActivation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && opening.hook) {
    const auto box = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    ::GetClassNameW(box, className, 16);
    if (std::wcscmp(className, L"#32770") == 0) {
      const HHOOK hook = opening.hook;
      opening.hook = nullptr;
      ::UnhookWindowsHookEx(hook);
      if (opening.yesNo) {
        ::SetDlgItemTextW(box, IDYES, opening.okAndDetails ? L"OK" : ApiText(Tr("&Ja")).c_str());
        ::SetDlgItemTextW(box, IDNO,
                          ApiText(opening.okAndDetails ? Tr("&Details…") : Tr("&Nein")).c_str());
        ::SetPropW(
            box, kEscapeAnswer,
            reinterpret_cast<HANDLE>(static_cast<INT_PTR>(opening.okAndDetails ? IDYES : IDNO)));
        ::SetPropW(box, kOriginalProcedure,
                   reinterpret_cast<HANDLE>(::SetWindowLongPtrW(
                       box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&YesNoBoxProcedure))));
      }
      CentreOnScreen(box, opening.owner);
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Releases a COM object on every way out.
template <class Interface>
struct Released {
  Interface* object = nullptr;
  ~Released() {
    if (object) object->Release();
  }
  Interface* operator->() const { return object; }
};

// The shell's text of a path, freed on every way out.
std::optional<std::string> TakeShellText(HRESULT result, PWSTR text) {
  if (FAILED(result) || !text) return std::nullopt;
  std::string model = ModelText(text);
  ::CoTaskMemFree(text);
  return model;
}

// The folder picker of the old kind, where the system has no other: a tree rooted at the
// desktop, with the prompt above it.
std::optional<std::string> PickFolderInTree(HWND owner, const std::wstring& prompt) {
  BROWSEINFOW browse{};
  browse.hwndOwner = owner;
  browse.lpszTitle = prompt.c_str();
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  const PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse);
  if (!chosen) return std::nullopt;
  PWSTR path = nullptr;
  const HRESULT named = ::SHGetNameFromIDList(chosen, SIGDN_FILESYSPATH, &path);
  ::CoTaskMemFree(chosen);
  return TakeShellText(named, path);
}

bool AskYesNo(HWND owner, const std::string& text, const char* caption, UINT icon) {
  return ShowMessageBox(owner, ApiText(text), ApiText(caption), MB_YESNO | MB_DEFBUTTON1 | icon) ==
         IDYES;
}

}  // namespace

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style,
                   bool okAndDetails) {
  opening.owner = owner;
  opening.yesNo = (style & MB_TYPEMASK) == MB_YESNO;
  opening.okAndDetails = okAndDetails;
  opening.hook = ::SetWindowsHookExW(WH_CBT, &OnBoxActivation, nullptr, ::GetCurrentThreadId());
  const int answer = ::MessageBoxW(owner, text.c_str(), caption.c_str(), style | MB_APPLMODAL);
  if (opening.hook) ::UnhookWindowsHookEx(opening.hook);
  opening.hook = nullptr;
  return answer;
}

bool Win32Dialogs::AskConfirmation(const std::string& text) {
  return AskYesNo(applicationWindow_, text, Tr("Bestätigung"), MB_ICONQUESTION);
}

bool Win32Dialogs::AskWarning(const std::string& text) {
  return AskYesNo(applicationWindow_, text, Tr("Warnung"), MB_ICONWARNING);
}

void Win32Dialogs::ShowMessage(const std::string& text) {
  ShowMessageBox(applicationWindow_, ApiText(text), ApiText(kApplicationTitle), MB_OK);
}

bool Win32Dialogs::ShowSummary(const std::string& text, bool details) {
  if (!details) {
    ShowMessage(text);
    return false;
  }
  return ShowMessageBox(applicationWindow_, ApiText(text), ApiText(kApplicationTitle),
                        MB_YESNO | MB_DEFBUTTON1, true) == IDNO;
}

void Win32Dialogs::ShowList(const std::string& caption, const std::string& heading,
                            const std::vector<std::string>& lines) {
  Win32ListWindow window(applicationWindow_);
  window.Form().SetContents(caption, heading, lines);
  window.ShowModal();
}

void Win32Dialogs::ShowError(const std::string& text) {
  ShowMessageBox(applicationWindow_, ApiText(text), ApiText(kApplicationTitle),
                 MB_OK | MB_ICONSTOP);
}

// The system's folder picker (the one Explorer's own dialogs use), titled with the prompt:
// file-system folders only, the field's text not handed in; the path comes back whole, of any
// length, without a final "\" except at a drive's root. Where the system has no such picker,
// the old tree.
std::optional<std::string> Win32Dialogs::PickFolder(const Form& owner, const std::string& prompt) {
  const auto* window = dynamic_cast<const NativeWindow*>(&owner.Host());
  const HWND ownerWindow = window ? window->Window() : applicationWindow_;
  const std::wstring title = ApiText(prompt);
  Released<IFileOpenDialog> dialog;
  if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog.object))))
    return PickFolderInTree(ownerWindow, title);
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);
  dialog->SetTitle(title.c_str());
  // Cancelled, or closed without a choice.
  if (FAILED(dialog->Show(ownerWindow))) return std::nullopt;
  Released<IShellItem> chosen;
  if (FAILED(dialog->GetResult(&chosen.object))) return std::nullopt;
  PWSTR path = nullptr;
  const HRESULT named = chosen->GetDisplayName(SIGDN_FILESYSPATH, &path);
  return TakeShellText(named, path);
}

void ShellLinkOpener::OpenLink(const std::string& address) {
  ::ShellExecuteW(::GetActiveWindow(), L"open", ApiText(address).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
}

}  // namespace ordalo
