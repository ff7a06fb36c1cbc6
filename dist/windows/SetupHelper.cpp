// SPDX-License-Identifier: MIT
// What the installer and the uninstaller (dist/windows/ordalo.nsi) cannot do safely in NSIS
// itself, whose strings end at 1024 characters: a PATH is often longer. They unpack this program
// into their temporary folder and run it; it shows nothing and answers by its exit status.
//
//   ordalo-setup-helper.exe path-add DIR       DIR at the end of the system's PATH, once
//   ordalo-setup-helper.exe path-remove DIR    every entry that names DIR out of it, nothing else
//   ordalo-setup-helper.exe running DIR        1 while DIR\ordalo.exe or DIR\ordalo-cli.exe runs
//   ordalo-setup-helper.exe close DIR          asks those programs' windows to close, waits; a
//                                              window in the middle of a run is not asked
//   ordalo-setup-helper.exe wait-idle DIR      waits until no window of ordalo.exe there is at
//                                              work on a run (or an undo), then as close
//   ordalo-setup-helper.exe start-as-user EXE  starts EXE with the rights of the desktop's user
//
// Exit status 0: done (path-*: also when there was nothing to do); 1: not done (still running,
// not started, the registry refused); 2: wrong use.
#include <exdisp.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kDone = 0;
constexpr int kNotDone = 1;
constexpr int kWrongUse = 2;

// The programs an installation holds that may be running from it.
constexpr const wchar_t* kPrograms[] = {L"ordalo.exe", L"ordalo-cli.exe"};
// How long a program gets to close its windows before the installer asks the user again.
constexpr DWORD kCloseWaitMs = 10000;

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// ---- The system's PATH ----------------------------------------------------------------------

constexpr wchar_t kEnvironmentKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
// Windows gives no process an environment variable longer than this, terminator included.
constexpr size_t kLongestVariable = 32767;

// A PATH entry as it names a folder: without the quotes an entry may wear and without a
// trailing "\", so that "C:\Program Files\Ordalo\" and "c:\program files\ordalo" are one.
std::wstring_view FolderOf(std::wstring_view entry) {
  if (entry.size() >= 2 && entry.front() == L'"' && entry.back() == L'"') {
    entry = entry.substr(1, entry.size() - 2);
  }
  while (entry.size() > 3 && (entry.back() == L'\\' || entry.back() == L'/')) {
    entry.remove_suffix(1);
  }
  return entry;
}

bool NamesFolder(std::wstring_view entry, std::wstring_view folder) {
  return EqualIgnoringCase(FolderOf(entry), FolderOf(folder));
}

std::wstring Expanded(const std::wstring& text) {
  std::wstring out(text.size() + 1, L'\0');
  for (;;) {
    const DWORD needed =
        ::ExpandEnvironmentStringsW(text.c_str(), out.data(), static_cast<DWORD>(out.size()));
    if (needed == 0) return text;
    if (needed <= out.size()) {
      out.resize(needed - 1);
      return out;
    }
    out.resize(needed);
  }
}

std::vector<std::wstring_view> Entries(std::wstring_view path) {
  std::vector<std::wstring_view> entries;
  for (;;) {
    const size_t end = path.find(L';');
    entries.push_back(path.substr(0, end));
    if (end == std::wstring_view::npos) return entries;
    path.remove_prefix(end + 1);
  }
}

struct PathValue {
  std::wstring text;
  DWORD type = REG_EXPAND_SZ;  // what a new value is: entries may name %SystemRoot% and the like
};

// The value as it stands, however long; a machine without one has an empty PATH.
bool ReadPath(HKEY key, PathValue& value) {
  std::vector<BYTE> data(4096);
  for (;;) {
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    const LSTATUS status = ::RegQueryValueExW(key, L"Path", nullptr, &type, data.data(), &size);
    if (status == ERROR_FILE_NOT_FOUND) return true;
    if (status == ERROR_MORE_DATA) {
      data.resize(size + sizeof(wchar_t));
      continue;
    }
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    value.type = type;
    value.text.assign(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
    while (!value.text.empty() && value.text.back() == L'\0') value.text.pop_back();
    return true;
  }
}

// Tells every window that the environment changed, so that a console opened from Explorer
// afterwards finds the programs; a window that hangs is not waited for.
void AnnounceEnvironmentChange() {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                        reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 5000, &result);
}

// Writes the value back in its own type when `edit` changed it.
template <class Edit>
int EditPath(Edit edit) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnvironmentKey, 0,
                      KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) {
    return kNotDone;
  }
  PathValue value;
  int status = kNotDone;
  if (ReadPath(key, value)) {
    const std::wstring before = value.text;
    if (!edit(value.text)) {
      status = kNotDone;
    } else if (value.text == before) {
      status = kDone;
    } else if (value.text.size() >= kLongestVariable) {
      status = kNotDone;  // Windows would cut it short, and with it the entries at its end
    } else {
      const DWORD bytes = static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t));
      status = ::RegSetValueExW(key, L"Path", 0, value.type,
                                reinterpret_cast<const BYTE*>(value.text.c_str()),
                                bytes) == ERROR_SUCCESS
                   ? kDone
                   : kNotDone;
      if (status == kDone) AnnounceEnvironmentChange();
    }
  }
  ::RegCloseKey(key);
  return status;
}

// `folder` goes at the end, unless an entry names it already, as written or once expanded. A
// PATH that ends in ";" keeps ending in one, so that taking the folder out again gives back
// the very same value.
int AddToPath(const std::wstring& folder) {
  return EditPath([&](std::wstring& path) {
    for (const std::wstring_view entry : Entries(path)) {
      if (NamesFolder(entry, folder) || NamesFolder(Expanded(std::wstring(entry)), folder)) {
        return true;
      }
    }
    if (path.empty()) {
      path = folder;
    } else if (path.back() == L';') {
      path += folder + L";";
    } else {
      path += L";" + folder;
    }
    return true;
  });
}

// Only the entries that name `folder` as written go; every other entry, the empty ones and
// those that merely expand to it included, stays as it was, in its place.
int RemoveFromPath(const std::wstring& folder) {
  return EditPath([&](std::wstring& path) {
    std::wstring kept;
    bool first = true;
    for (const std::wstring_view entry : Entries(path)) {
      if (NamesFolder(entry, folder)) continue;
      if (!first) kept += L';';
      kept += entry;
      first = false;
    }
    path = kept;
    return true;
  });
}

// ---- Running programs -----------------------------------------------------------------------

std::wstring ImageOf(HANDLE process) {
  std::wstring image(MAX_PATH, L'\0');
  for (;;) {
    DWORD size = static_cast<DWORD>(image.size());
    if (::QueryFullProcessImageNameW(process, 0, image.data(), &size)) {
      image.resize(size);
      return image;
    }
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || image.size() >= kLongestVariable) {
      return {};
    }
    image.resize(image.size() * 2);
  }
}

std::wstring FullPath(const std::wstring& path) {
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD size = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (size == 0 || size >= needed) return path;
  full.resize(size);
  return full;
}

// The processes whose program is one of the installation's in `folder`, each with the rights
// to wait for its end.
std::vector<HANDLE> ProgramsRunningFrom(const std::wstring& folder) {
  std::vector<std::wstring> programs;
  const std::wstring base = FullPath(folder);
  for (const wchar_t* name : kPrograms) {
    programs.push_back(base + (base.empty() || base.back() == L'\\' ? L"" : L"\\") + name);
  }
  std::vector<HANDLE> running;
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return running;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
       more = ::Process32NextW(snapshot, &entry)) {
    bool candidate = false;
    for (const wchar_t* name : kPrograms) candidate |= EqualIgnoringCase(entry.szExeFile, name);
    if (!candidate || entry.th32ProcessID == ::GetCurrentProcessId()) continue;
    const HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ProcessID);
    if (!process) continue;
    const std::wstring image = ImageOf(process);
    bool ours = false;
    for (const std::wstring& program : programs) ours |= EqualIgnoringCase(image, program);
    if (ours && running.size() < MAXIMUM_WAIT_OBJECTS) {
      running.push_back(process);
    } else {
      ::CloseHandle(process);
    }
  }
  ::CloseHandle(snapshot);
  return running;
}

void CloseAll(std::vector<HANDLE>& processes) {
  for (const HANDLE process : processes) ::CloseHandle(process);
  processes.clear();
}

int Running(const std::wstring& folder) {
  std::vector<HANDLE> running = ProgramsRunningFrom(folder);
  const bool any = !running.empty();
  CloseAll(running);
  return any ? kNotDone : kDone;
}

// The main window of ordalo.exe says so by this property while a run or an undo is at work
// (Win32MainWindow.h): a close request would end it.
constexpr const wchar_t* kBusyProperty = L"ordalo.Busy";
// How long wait-idle waits for a run to end at most, and how often it and close look again.
constexpr DWORD kIdleWaitMs = 60 * 60 * 1000;
constexpr DWORD kLookAgainMs = 250;

struct CloseRequest {
  std::vector<DWORD> processIds;
  bool close = true;  // ask the idle windows to close; else only look for busy ones
  bool busy = false;  // a window is at work on a run
};

// Each visible top-level window of the programs gets WM_CLOSE, as a click on its cross would
// send, unless it is at work on a run: the installer never ends a run.
BOOL CALLBACK AskToClose(HWND window, LPARAM parameter) {
  auto& request = *reinterpret_cast<CloseRequest*>(parameter);
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  for (const DWORD id : request.processIds) {
    if (id != processId || !::IsWindowVisible(window) || ::GetWindow(window, GW_OWNER)) continue;
    if (::GetPropW(window, kBusyProperty)) {
      request.busy = true;
    } else if (request.close) {
      ::PostMessageW(window, WM_CLOSE, 0, 0);
    }
  }
  return TRUE;
}

int Close(const std::wstring& folder) {
  std::vector<HANDLE> running = ProgramsRunningFrom(folder);
  if (running.empty()) return kDone;
  CloseRequest request;
  for (const HANDLE process : running) request.processIds.push_back(::GetProcessId(process));
  // The windows are asked again each time the programs were given a while, since one that was
  // just started may show its window only later; a window at work stays open: the user is told,
  // or the installer waits for it.
  for (DWORD waited = 0; waited < kCloseWaitMs; waited += kLookAgainMs) {
    request.busy = false;
    ::EnumWindows(AskToClose, reinterpret_cast<LPARAM>(&request));
    if (request.busy || ::WaitForMultipleObjects(static_cast<DWORD>(running.size()), running.data(),
                                                 TRUE, kLookAgainMs) != WAIT_TIMEOUT)
      break;
  }
  CloseAll(running);
  return request.busy ? kNotDone : Running(folder);
}

// Waits while a window of the programs is at work on a run, then asks them to close.
int CloseWhenIdle(const std::wstring& folder) {
  for (DWORD waited = 0; waited < kIdleWaitMs; waited += kLookAgainMs) {
    std::vector<HANDLE> running = ProgramsRunningFrom(folder);
    CloseRequest request;
    request.close = false;
    for (const HANDLE process : running) request.processIds.push_back(::GetProcessId(process));
    CloseAll(running);
    if (request.processIds.empty()) return kDone;
    ::EnumWindows(AskToClose, reinterpret_cast<LPARAM>(&request));
    if (!request.busy) return Close(folder);
    ::Sleep(kLookAgainMs);
  }
  return kNotDone;
}

// ---- Starting a program as the desktop's user -----------------------------------------------

// The installer runs with administrator rights; a program it starts itself would too. The
// desktop's shell runs with the user's own, so it is asked to start the program, through its
// automation objects (Microsoft's documented way: the desktop's folder view, its Application
// object, IShellDispatch2::ShellExecute). Where no desktop shell answers, the program is started
// directly, but only when this process holds no more rights than the user has anyway.
// Holds one COM interface and releases it; &com is where a function puts the interface.
template <class Interface>
struct Com {
  Interface* p = nullptr;
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p) p->Release();
  }
  Interface** operator&() { return &p; }
  Interface* operator->() const { return p; }
};

bool StartThroughDesktop(const std::wstring& program) {
  Com<IShellWindows> windows;
  if (FAILED(::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER,
                                IID_PPV_ARGS(&windows)))) {
    return false;
  }
  VARIANT desktop{};
  desktop.vt = VT_I4;
  desktop.lVal = CSIDL_DESKTOP;
  VARIANT empty{};
  long window = 0;
  Com<IDispatch> found;
  if (windows->FindWindowSW(&desktop, &empty, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, &found) !=
          S_OK ||
      !found.p) {
    return false;
  }
  Com<IServiceProvider> services;
  Com<IShellBrowser> browser;
  Com<IShellView> view;
  Com<IDispatch> background;
  Com<IShellFolderViewDual> folderView;
  Com<IDispatch> application;
  Com<IShellDispatch2> shell;
  if (FAILED(found->QueryInterface(IID_PPV_ARGS(&services))) ||
      FAILED(services->QueryService(SID_STopLevelBrowser, IID_PPV_ARGS(&browser))) ||
      FAILED(browser->QueryActiveShellView(&view)) ||
      FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_PPV_ARGS(&background))) ||
      FAILED(background->QueryInterface(IID_PPV_ARGS(&folderView))) ||
      FAILED(folderView->get_Application(&application)) ||
      FAILED(application->QueryInterface(IID_PPV_ARGS(&shell)))) {
    return false;
  }
  BSTR file = ::SysAllocStringLen(program.data(), static_cast<UINT>(program.size()));
  if (!file) return false;
  VARIANT none{};
  VARIANT show{};
  show.vt = VT_I4;
  show.lVal = SW_SHOWNORMAL;
  const HRESULT started = shell->ShellExecute(file, none, none, none, show);
  ::SysFreeString(file);
  return SUCCEEDED(started);
}

// True when this process holds an administrator's rights that the desktop's user does not:
// elevated through UAC from a user's split token.
bool ElevatedAboveUser() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return true;
  TOKEN_ELEVATION_TYPE type = TokenElevationTypeFull;
  DWORD size = 0;
  const bool known = ::GetTokenInformation(token, TokenElevationType, &type, sizeof type, &size);
  ::CloseHandle(token);
  return !known || type == TokenElevationTypeFull;
}

int StartAsUser(const std::wstring& program) {
  const bool com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  bool started = StartThroughDesktop(program);
  if (!started && !ElevatedAboveUser()) {
    started = reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", program.c_str(), nullptr,
                                                        nullptr, SW_SHOWNORMAL)) > 32;
  }
  if (com) ::CoUninitialize();
  return started ? kDone : kNotDone;
}

// The installer passes folders in double quotes; Windows' rule for the command line turns the
// "\" of a drive's root before the closing quote ("C:\") into a quote of its own.
std::wstring Argument(const wchar_t* text) {
  std::wstring argument = text;
  if (argument.size() == 3 && argument.back() == L'"') argument.back() = L'\\';
  return argument;
}

int Run(int count, wchar_t** arguments) {
  if (count != 3 || !*arguments[2]) return kWrongUse;
  const std::wstring_view command = arguments[1];
  const std::wstring argument = Argument(arguments[2]);
  if (command == L"path-add") return AddToPath(argument);
  if (command == L"path-remove") return RemoveFromPath(argument);
  if (command == L"running") return Running(argument);
  if (command == L"close") return Close(argument);
  if (command == L"wait-idle") return CloseWhenIdle(argument);
  if (command == L"start-as-user") return StartAsUser(argument);
  return kWrongUse;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!arguments) return kWrongUse;
  const int status = Run(count, arguments);
  ::LocalFree(arguments);
  return status;
}
