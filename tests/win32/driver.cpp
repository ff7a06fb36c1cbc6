// SPDX-License-Identifier: MIT
// Drives ordalo.exe as a user would, from outside its process: finds its windows by their class
// and caption and the native controls in them by class and text, clicks the flat controls
// (which have no window of their own) at the model's coordinates in the window's client area,
// types and presses keys by posting the messages a keyboard would bring to the window that has
// the focus, reads back texts and pixels, and reads the controls as a screen reader does,
// through Active Accessibility. Every wait has a deadline; the first failure ends the program
// with status 1.
//
//   win32_driver.exe ORDALO_EXE DIRECTORY SUMMARY_FILE
//
// reads every control's name, role and state through oleacc, finds that a folder that is not
// there is an error before any question, types DIRECTORY into the field, declines the first
// question by Esc, then sorts the folder in the file-name mode by the keyboard alone (Tab from
// the field to Start, the space bar, both questions answered "&Ja" by Enter), writes the
// summary's text (plain line breaks, UTF-8) to SUMMARY_FILE, opens its Details, opens the
// window's menu by a right click on the title bar and by Alt+Space, takes the run back from it
// (the folder as it was), shows the dry run from it, sorts again as the dry run said, opens the
// Info window and closes it by its picture, and closes the program by the cross on its title
// bar. A second ordalo.exe gets a close request while its warning waits: it is forgotten, the
// run goes on to its summary and the window stays.
//
//   win32_driver.exe --given ORDALO_EXE DIRECTORY HELD_NAME SUMMARY_FILE
//
// starts ordalo.exe with DIRECTORY as Explorer's verb gives a folder, drops files and folders on
// its window, and sorts DIRECTORY while it holds the file HELD_NAME in it open for writing (see
// DriveGiven).
//
//   win32_driver.exe --unreadable ORDALO_EXE DIRECTORY REFUSED_NAME SUMMARY_FILE
//
// sorts DIRECTORY by the artist, a folder whose file REFUSED_NAME the system refuses to open for
// anyone (see DriveUnreadable).
//
//   win32_driver.exe --scaled ORDALO_EXE
//
// with the screen at 200 % (192 dpi): the window must be twice its size, and its glyphs drawn
// anew for the density, not enlarged into blocks of pixels.
//
//   win32_driver.exe --installer ORDALO_EXE DIRECTORY INSTALLER
//
// starts the silent installer while ORDALO_EXE (the installed one) sorts DIRECTORY: the run must
// go on to its summary before the installer closes the window (see DriveInstallerDuringARun).
//
//   win32_driver.exe --uninstaller ORDALO_EXE DIRECTORY UNINSTALL_EXE
//
// the same with the silent uninstall while the installed ordalo-cli.exe waits at a question: it
// must wait for the run, then give up with status 2 and leave everything; then the uninstall
// with its pages, cancelled (see DriveUninstallerDuringARun).
// It expects the texts in the language the programs take from the user's settings, which it
// takes from them too.
#include <windows.h>
// After windows.h.
#include <oleacc.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ApiText.h"
#include "Console.h"
#include "Dialogs.h"
#include "FileSystem.h"
#include "GdiCanvas.h"
#include "InfoWindow.h"
#include "Language.h"
#include "ListWindow.h"
#include "MainWindow.h"
#include "SortRun.h"
#include "Win32InfoWindow.h"
#include "Win32ListWindow.h"
#include "Win32MainWindow.h"
#include "WindowMenu.h"

namespace {

using namespace ordalo;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A fresh wine prefix starts its first window slowly; nothing else takes more than a second.
constexpr auto kWait = 30s;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void Check(bool condition, const std::string& what) {
  if (!condition) throw Failure(what);
  std::cout << "ok: " << what << "\n" << std::flush;
}

// Asks `probe` every 50 ms until it gives something that converts to true; reports it as a
// check unless told to stay quiet.
template <class Probe>
auto WaitFor(const std::string& what, Probe probe, bool report = true) {
  const auto deadline = Clock::now() + kWait;
  for (;;) {
    if (auto found = probe()) {
      if (report) std::cout << "ok: " << what << "\n" << std::flush;
      return found;
    }
    if (Clock::now() > deadline) throw Failure("gave up waiting: " + what);
    std::this_thread::sleep_for(50ms);
  }
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

// Asked of the window itself: an editor of another process keeps its text where
// GetWindowText does not look.
std::wstring TextOf(HWND window) {
  const auto ask = [window](UINT message, WPARAM size, LPARAM buffer) {
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutW(window, message, size, buffer, SMTO_ABORTIFHUNG, 5000, &result))
      return std::size_t{0};
    return static_cast<std::size_t>(result);
  };
  std::wstring text(ask(WM_GETTEXTLENGTH, 0, 0) + 1, L'\0');
  text.resize(ask(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  return text;
}

std::vector<HWND> TopWindows(DWORD process) {
  struct Search {
    DWORD process;
    std::vector<HWND> found;
  } search{process, {}};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (owner == s.process && ::IsWindowVisible(window)) s.found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> found;
  ::EnumChildWindows(
      parent,
      [](HWND window, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// A shown window of the program with this class and, where given, this caption.
HWND FindWindowOf(DWORD process, const std::wstring& className,
                  const std::optional<std::wstring>& caption = std::nullopt) {
  for (HWND window : TopWindows(process))
    if (ClassOf(window) == className && (!caption || TextOf(window) == *caption)) return window;
  return nullptr;
}

HWND ChildOfClass(HWND parent, const std::wstring& className) {
  for (HWND child : Children(parent))
    if (ClassOf(child) == className) return child;
  return nullptr;
}

HWND ChildWithText(HWND parent, const std::wstring& className, const std::wstring& text) {
  for (HWND child : Children(parent))
    if (ClassOf(child) == className && TextOf(child) == text) return child;
  return nullptr;
}

// A message box's text: its longest static.
std::wstring MessageText(HWND box) {
  std::wstring longest;
  for (HWND child : Children(box))
    if (ClassOf(child) == L"Static" && TextOf(child).size() > longest.size())
      longest = TextOf(child);
  return longest;
}

std::set<std::wstring> ButtonTexts(HWND box) {
  std::set<std::wstring> texts;
  for (HWND child : Children(box))
    if (ClassOf(child) == L"Button") texts.insert(TextOf(child));
  return texts;
}

// Presses the button as a click on it would: the box gets its command.
void Press(HWND box, HWND button) {
  ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

// The pointer is put where the messages say it is, so that the moves the system makes up
// itself (after a window moved beneath it) agree with them.
void PointerTo(HWND window, Point at) {
  POINT screen{at.x, at.y};
  ::ClientToScreen(window, &screen);
  ::SetCursorPos(screen.x, screen.y);
}

// A drag as the mouse makes it: the system's own input, so that the pointer and the window it
// moves stay in step.
void DragPointer(HWND window, Point from, Point to) {
  const auto send = [window](Point at, DWORD flags) {
    POINT screen{at.x, at.y};
    ::ClientToScreen(window, &screen);
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute places run from 0 to 65535 across the screen.
    input.mi.dx = (screen.x * 65536 + width - 1) / width;
    input.mi.dy = (screen.y * 65536 + height - 1) / height;
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
    ::SendInput(1, &input, sizeof input);
  };
  send(from, 0);
  send(from, MOUSEEVENTF_LEFTDOWN);
  send(to, 0);
  send(to, MOUSEEVENTF_LEFTUP);
}

void ClickAt(HWND window, Point at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  PointerTo(window, at);
  ::PostMessageW(window, WM_MOUSEMOVE, 0, where);
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  ::PostMessageW(window, WM_LBUTTONUP, 0, where);
}

void PressKey(HWND window, WPARAM key) {
  ::PostMessageW(window, WM_KEYDOWN, key, 1);
  ::PostMessageW(window, WM_KEYUP, key, 1 | 3u << 30);
}

void Type(HWND editor, const std::wstring& text) {
  for (wchar_t unit : text) ::PostMessageW(editor, WM_CHAR, unit, 1);
}

// Drops files on a window of another process the way the shell hands a drop to a window that
// takes files (DragAcceptFiles): the list of paths (DROPFILES) in that process's memory, and
// WM_DROPFILES with it. Sent, so that the drop is handled when this returns.
void DropOn(HWND window, const std::vector<std::string>& paths) {
  DROPFILES header{};
  header.pFiles = sizeof header;
  header.fWide = TRUE;
  std::wstring list;
  for (const std::string& path : paths) list += ApiText(path) + L'\0';
  list += L'\0';
  std::vector<unsigned char> block(sizeof header + list.size() * sizeof(wchar_t));
  std::copy_n(reinterpret_cast<const unsigned char*>(&header), sizeof header, block.data());
  std::copy_n(reinterpret_cast<const unsigned char*>(list.data()), list.size() * sizeof(wchar_t),
              block.data() + sizeof header);
  DWORD id = 0;
  ::GetWindowThreadProcessId(window, &id);
  const platform::Handle process(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, id));
  void* remote = process.Native() ? ::VirtualAllocEx(process.Native(), nullptr, block.size(),
                                                     MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)
                                  : nullptr;
  if (!remote ||
      !::WriteProcessMemory(process.Native(), remote, block.data(), block.size(), nullptr))
    throw Failure("cannot hand the drop to the program");
  // The window lets go of the list by DragFinish; what stays goes with the process.
  DWORD_PTR result = 0;
  if (!::SendMessageTimeoutW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0,
                             SMTO_ABORTIFHUNG, 5000, &result))
    throw Failure("the window did not take the drop");
}

// The window's pixels as they are on the screen now.
class Pixels {
 public:
  Pixels(HWND window, const Rect& area) {
    const HDC screen = ::GetDC(window);
    const HDC memory = ::CreateCompatibleDC(screen);
    const HBITMAP copy = ::CreateCompatibleBitmap(screen, area.width, area.height);
    const HGDIOBJ old = ::SelectObject(memory, copy);
    ::BitBlt(memory, 0, 0, area.width, area.height, screen, area.left, area.top, SRCCOPY);
    for (int y = 0; y < area.height; ++y)
      for (int x = 0; x < area.width; ++x) colours_.push_back(::GetPixel(memory, x, y));
    ::SelectObject(memory, old);
    ::DeleteObject(copy);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
  }
  bool Has(Color color) const {
    for (COLORREF c : colours_)
      if (c == GdiColor(color)) return true;
    return false;
  }
  std::size_t DistinctColours() const {
    return std::set<COLORREF>(colours_.begin(), colours_.end()).size();
  }
  // Of the blocks of two by two pixels from the top-left corner, how many are not all alike.
  int BrokenBlocks(int width) const {
    const auto at = [&](int x, int y) { return colours_[static_cast<std::size_t>(y * width + x)]; };
    const int height = static_cast<int>(colours_.size()) / width;
    int broken = 0;
    for (int y = 0; y + 1 < height; y += 2)
      for (int x = 0; x + 1 < width; x += 2)
        broken +=
            at(x, y) != at(x + 1, y) || at(x, y) != at(x, y + 1) || at(x, y) != at(x + 1, y + 1);
    return broken;
  }

 private:
  std::vector<COLORREF> colours_;
};

GUITHREADINFO ThreadInfoOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info)) return {};
  return info;
}

// The focused window of the program's thread: where a keyboard's keys go.
HWND FocusOf(HWND window) {
  return ThreadInfoOf(window).hwndFocus;
}

// The window of the program's thread that holds the mouse, as a pressed control does until the
// button is released.
HWND CaptureOf(HWND window) {
  return ThreadInfoOf(window).hwndCapture;
}

void PressKeyOnFocus(HWND window, WPARAM key) {
  const HWND focus = FocusOf(window);
  PressKey(focus ? focus : window, key);
}

void RightClickAt(HWND window, Point at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  PointerTo(window, at);
  ::PostMessageW(window, WM_MOUSEMOVE, 0, where);
  ::PostMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, where);
  ::PostMessageW(window, WM_RBUTTONUP, 0, where);
}

// Alt+Space as the keyboard brings it: a system key with Alt held (bit 29).
void PressAltSpace(HWND window) {
  ::PostMessageW(window, WM_SYSKEYDOWN, VK_SPACE, 1 | 1 << 29);
  ::PostMessageW(window, WM_SYSKEYUP, VK_SPACE, 1 | 1 << 29 | 3u << 30);
}

// Every file under a folder with its bytes, by its path inside it.
std::map<std::string, std::string> FolderContents(const std::string& directory) {
  std::map<std::string, std::string> files;
  const std::filesystem::path root(ApiText(directory));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[ModelText(std::filesystem::relative(entry.path(), root).wstring())] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// The client area of a window as a screen reader sees it, released when it goes.
class AccessibleWindow {
 public:
  explicit AccessibleWindow(HWND window) {
    if (FAILED(::AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&object_))))
      object_ = nullptr;
  }
  ~AccessibleWindow() {
    if (object_) object_->Release();
  }
  AccessibleWindow(const AccessibleWindow&) = delete;
  AccessibleWindow& operator=(const AccessibleWindow&) = delete;

  explicit operator bool() const { return object_ != nullptr; }
  long ChildCount() const {
    long count = -1;
    object_->get_accChildCount(&count);
    return count;
  }
  std::string Name(long child = CHILDID_SELF) const {
    BSTR name = nullptr;
    if (object_->get_accName(Child(child), &name) != S_OK || !name) return {};
    const std::string text = ModelText(name);
    ::SysFreeString(name);
    return text;
  }
  long Role(long child = CHILDID_SELF) const { return Number(&IAccessible::get_accRole, child); }
  long State(long child = CHILDID_SELF) const { return Number(&IAccessible::get_accState, child); }
  // The child that has the focus; CHILDID_SELF for the window itself, -1 for none.
  long Focus() const {
    VARIANT focus;
    ::VariantInit(&focus);
    if (object_->get_accFocus(&focus) != S_OK || focus.vt != VT_I4) return -1;
    return focus.lVal;
  }

 private:
  static VARIANT Child(long id) {
    VARIANT child;
    ::VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
  }
  long Number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), long child) const {
    VARIANT value;
    ::VariantInit(&value);
    if ((object_->*get)(Child(child), &value) != S_OK || value.vt != VT_I4) return -1;
    return value.lVal;
  }

  IAccessible* object_ = nullptr;
};

// The windows' models, made here only for the places of their controls.
struct NoDialogs : Dialogs {
  bool AskConfirmation(const std::string&) override { return false; }
  bool AskWarning(const std::string&) override { return false; }
  void ShowMessage(const std::string&) override {}
  void ShowError(const std::string&) override {}
  std::optional<std::string> PickFolder(const Form&, const std::string&) override { return {}; }
};
struct NoLinks : LinkOpener {
  void OpenLink(const std::string&) override {}
};
template <class Host>
struct NoHost : Host {
  void CloseWindow() override {}
  Point WindowPosition() const override { return {}; }
  void MoveWindow(Point) override {}
  bool StartSystemMove() override { return false; }
};
struct NoMainHost : NoHost<MainWindowHost> {
  std::optional<MenuCommand> ShowMenu(const std::vector<MenuEntry>&, Point) override {
    return std::nullopt;
  }
  void MinimiseWindow() override {}
  void SetApplicationTitle(const std::string&) override {}
  void ShowInfoWindow() override {}
  void ProcessPendingEvents() override {}
};

Point Middle(const Form& form, const Control& control) {
  const Rect rect = form.WindowRect(control);
  return {rect.left + rect.width / 2, rect.top + rect.height / 2};
}

Rect ClientRectOf(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  return {0, 0, client.right, client.bottom};
}

// The program under test, ended at the latest when the driver ends.
class Program {
 public:
  // `arguments` go on the command line as they are written.
  explicit Program(const std::wstring& path, const std::wstring& arguments = {}) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring commandLine = L"\"" + path + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process_))
      throw Failure("cannot start " + ModelText(path));
  }
  ~Program() {
    if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
      ::TerminateProcess(process_.hProcess, 99);
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
  }
  DWORD Id() const { return process_.dwProcessId; }
  std::optional<DWORD> ExitCode() const {
    DWORD code = 0;
    if (::WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(process_.hProcess, &code))
      return std::nullopt;
    return code;
  }

 private:
  PROCESS_INFORMATION process_{};
};

// A started ordalo.exe with its main window and the native editors in it.
struct Session {
  explicit Session(const std::wstring& path, const std::wstring& arguments = {})
      : program(path, arguments), id(program.Id()) {
    main = WaitFor("the main window appears", [&] { return FindWindowOf(id, kMainWindowClass); });
    for (HWND child : Children(main)) {
      if (ClassOf(child) != L"Edit") continue;
      (::GetWindowLongW(child, GWL_STYLE) & ES_READONLY ? memo : field) = child;
    }
    Check(field && memo, "the field and the help text are native editors");
  }
  void TypeFolder(const std::string& directory) const {
    Type(field, ApiText(directory));
    WaitFor("the folder is typed into the field",
            [&] { return TextOf(field) == ApiText(directory); });
  }

  Program program;
  DWORD id;
  HWND main = nullptr;
  HWND field = nullptr;
  HWND memo = nullptr;
};

// A screen reader reaches every control of the main window through the window's client object
// (children in the model's order), and the field through its own editor: each with the model's
// name, its role, and the states it has now.
void CheckWhatAScreenReaderLearns(const Session& session, const MainWindow& m) {
  const AccessibleWindow reader(session.main);
  Check(static_cast<bool>(reader), "a screen reader reaches the window through oleacc");
  Check(reader.Name() == kApplicationTitle, "the window is named by its caption");
  Check(reader.ChildCount() == static_cast<long>(m.Controls().size()),
        "each control is a child of the window");
  struct Row {
    const Control& control;
    long role;
    long state;  // states it must have
  };
  const Row rows[] = {
      {m.titleBar, ROLE_SYSTEM_TITLEBAR, 0},
      {m.closeButton, ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE},
      {m.folderLabel, ROLE_SYSTEM_STATICTEXT, 0},
      {m.folderEdit, ROLE_SYSTEM_TEXT, STATE_SYSTEM_FOCUSABLE},
      {m.browseButton, ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE},
      {m.fileNameModeButton, ROLE_SYSTEM_RADIOBUTTON, STATE_SYSTEM_CHECKED},
      {m.artistModeButton, ROLE_SYSTEM_RADIOBUTTON, 0},
      {m.albumModeButton, ROLE_SYSTEM_RADIOBUTTON, 0},
      {m.capitaliseCheckBox, ROLE_SYSTEM_CHECKBUTTON, STATE_SYSTEM_CHECKED | STATE_SYSTEM_FOCUSED},
      {m.capitaliseSecondLine, ROLE_SYSTEM_STATICTEXT, 0},
      {m.startButton, ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE},
      {m.infoButton, ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE},
      {m.helpText, ROLE_SYSTEM_TEXT, STATE_SYSTEM_READONLY},
      {m.progressBar, ROLE_SYSTEM_PROGRESSBAR, STATE_SYSTEM_INVISIBLE},
  };
  std::string wrong;
  long child = 0;
  for (const Row& row : rows) {
    ++child;
    const long state = reader.State(child);
    if (&row.control != m.Controls()[static_cast<std::size_t>(child - 1)] ||
        reader.Name(child) != row.control.AccessibleName() || reader.Role(child) != row.role ||
        state == -1 || (state & row.state) != row.state)
      wrong += " " + row.control.Name() + " [" + reader.Name(child) + "] role " +
               std::to_string(reader.Role(child)) + " state " + std::to_string(state) + ";";
  }
  // Only the checked mode is checked.
  if (reader.State(7) & STATE_SYSTEM_CHECKED) wrong += " the artist mode is checked;";
  Check(wrong.empty(), "it names every control with its role and state" + wrong);
  const AccessibleWindow field(session.field);
  Check(field && field.Name() == Tr("Verzeichnis") && field.Role() == ROLE_SYSTEM_TEXT,
        "the field's own editor is named \"Verzeichnis\"");
}

// Presses Tab on whatever has the focus in `window` until `reached` says so of the focused
// child, each press awaited; how many presses it took.
int TabUntil(HWND window, const std::function<bool(long)>& reached) {
  const AccessibleWindow reader(window);
  for (int presses = 1; presses <= 12; ++presses) {
    const long before = reader.Focus();
    PressKeyOnFocus(window, VK_TAB);
    const long now = WaitFor(
        "Tab moves the focus", [&] { return reader.Focus() != before ? reader.Focus() : 0; },
        false);
    if (reached(now)) return presses;
  }
  throw Failure("Tab never reached where it should");
}

// A question of the run: the next message box of the program, with this caption.
HWND Question(const Session& session, const char* caption) {
  const HWND box =
      WaitFor("a question appears", [&] { return FindWindowOf(session.id, L"#32770"); });
  Check(TextOf(box) == ApiText(caption), "it is \"" + std::string(caption) + "\"");
  return box;
}

// Waits for the run's summary and writes its text to `file`, for the test to compare.
HWND SaveSummary(const Session& session, const std::string& file) {
  const HWND summary = WaitFor("the summary appears", [&] {
    return FindWindowOf(session.id, L"#32770", ApiText(kApplicationTitle));
  });
  const std::string text = PlainLineBreaks(ModelText(MessageText(summary)));
  std::cout << "summary: " << text << "\n";
  std::ofstream(std::filesystem::path(ApiText(file)), std::ios::binary) << text << "\n";
  return summary;
}

// Asks the question with its text and the buttons "&Ja" and "&Nein" (in English "&Yes" and
// "&No") while the main window waits, and answers it yes: by a click, or by Enter, yes being the
// default button.
void AnswerYes(const Session& session, const char* caption, const std::string& text,
               bool byKeyboard = false) {
  const HWND box = Question(session, caption);
  Check(MessageText(box) == ApiText(text), "it asks: " + text);
  const std::string yes = Tr("&Ja"), no = Tr("&Nein");
  Check(ButtonTexts(box) == std::set<std::wstring>{ApiText(yes), ApiText(no)},
        "its buttons are \"" + yes + "\" and \"" + no + "\"");
  Check(!::IsWindowEnabled(session.main), "the main window waits for the answer");
  if (byKeyboard)
    PressKeyOnFocus(box, VK_RETURN);
  else
    Press(box, ChildWithText(box, L"Button", ApiText(yes)));
  WaitFor(byKeyboard ? "Enter answers it \"" + yes + "\"" : "it is answered \"" + yes + "\"",
          [&] { return !::IsWindow(box); });
}

// The list window, shown over the main window with its caption.
HWND ShownList(const Session& session, const char* caption) {
  const HWND list = WaitFor(std::string("the list \"") + caption + "\" appears", [&] {
    const HWND found = FindWindowOf(session.id, kListWindowClass);
    return found && ::IsWindowVisible(found) && TextOf(found) == ApiText(caption) ? found : nullptr;
  });
  Check(::GetWindow(list, GW_OWNER) == session.main && !::IsWindowEnabled(session.main),
        "it is owned by the main window, which it disables");
  return list;
}

// Whether a list window's list shows its vertical scroll bar.
bool ListScrollBarShown(HWND list) {
  return (::GetWindowLongW(ChildOfClass(list, L"Edit"), GWL_STYLE) & WS_VSCROLL) != 0;
}

// The window's menu, the system's popup menu of the program.
HWND ShownMenu(const Session& session) {
  return WaitFor("the window's menu opens", [&] {
    const HWND menu = FindWindowOf(session.id, L"#32768");
    return menu && ::IsWindowVisible(menu) ? menu : nullptr;
  });
}

// The window's menu as a screen reader reads it: each item's own text (the items are drawn by
// their owner), the shortcut after a tab, and its check mark, for every entry of the model's.
void CheckMenuNames(const MainWindow& m) {
  std::vector<MenuEntry> entries = m.MenuEntries();
  for (MenuEntry& entry : entries) entry.checked = entry.checkable;
  const WindowMenu menu(entries, m.TextFont(), 2.0);
  std::vector<std::wstring> texts, expected;
  std::vector<bool> checks, checkable;
  for (const MenuEntry& entry : entries) {
    expected.push_back(
        ApiText(entry.caption + (entry.shortcut.empty() ? "" : "\t" + entry.shortcut)));
    checkable.push_back(entry.checkable);
  }
  for (int i = 0; i < ::GetMenuItemCount(menu.Handle()); ++i) {
    wchar_t text[256] = {};
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING | MIIM_FTYPE | MIIM_STATE;
    item.dwTypeData = text;
    item.cch = 255;
    if (!::GetMenuItemInfoW(menu.Handle(), static_cast<UINT>(i), TRUE, &item) ||
        (item.fType & MFT_SEPARATOR))
      continue;
    texts.emplace_back(text);
    checks.push_back((item.fState & MFS_CHECKED) != 0);
  }
  std::string named;
  for (const std::wstring& text : texts) named += " [" + ModelText(text) + "]";
  Check(texts == expected,
        "a screen reader names the menu's entries with their shortcuts:" + named);
  Check(checks == checkable, std::string("a screen reader reads the check mark of \"") +
                                 Tr("&Alle Musikdateien") + "\"");
}

// The menu's entry at `place` (from 1), by the arrow keys and Enter as a keyboard chooses it.
void ChooseFromMenu(HWND menu, int place) {
  for (int i = 0; i < place; ++i) PressKey(menu, VK_DOWN);
  PressKey(menu, VK_RETURN);
  WaitFor("the menu closes", [&] { return !::IsWindow(menu) || !::IsWindowVisible(menu); });
}

void Drive(const std::wstring& programPath, const std::string& directory,
           const std::string& summaryFile) {
  NoDialogs noDialogs;
  NoLinks noLinks;
  NoMainHost noMainHost;
  NoHost<FormHost> noInfoHost;
  const MainWindow m(noMainHost, noDialogs, GdiTextMeasure::Instance());
  const InfoWindow i(noInfoHost, noLinks, GdiTextMeasure::Instance());

  NoHost<FormHost> noListHost;
  const ListWindow l(noListHost, GdiTextMeasure::Instance());
  const auto unsorted = FolderContents(directory);

  const Session first(programPath);
  const HWND main = first.main;
  Check(TextOf(main) == ApiText(kApplicationTitle), "its caption is the application title");
  const Rect client = ClientRectOf(main);
  Check(client.width == m.ClientSize().width && client.height == m.ClientSize().height,
        "its client area is 452 x 248");
  Check(TextOf(first.memo).starts_with(ApiText(m.helpText.Lines().front())),
        "the help text is shown");
  CheckWhatAScreenReaderLearns(first, m);

  // The picker, the system's own file dialog picking folders, empties the field when it is
  // cancelled; the window waits for it, disabled.
  Type(first.field, L"alt");
  WaitFor("the field takes typing", [&] { return TextOf(first.field) == L"alt"; });
  ClickAt(main, Middle(m, m.browseButton));
  const HWND picker = WaitFor("the folder picker opens, titled \"Sortier-Verzeichnis:\"", [&] {
    return FindWindowOf(first.id, L"#32770", ApiText(Tr("Sortier-Verzeichnis:")));
  });
  Check(::GetWindow(picker, GW_OWNER) == main && !::IsWindowEnabled(main),
        "the picker is owned by the main window, which it disables");
  Check(ChildOfClass(picker, L"SHELLDLL_DefView") != nullptr,
        "it is the system's file dialog, with a view of the folder, not the old tree alone");
  ::PostMessageW(picker, WM_COMMAND, IDCANCEL, 0);
  WaitFor("cancelling the picker empties the field", [&] {
    return !::IsWindow(picker) && TextOf(first.field).empty() && ::IsWindowEnabled(main);
  });

  // Enter and Esc type nothing and end nothing; the typed folder arrives whole after them.
  for (HWND editor : {first.field, first.memo}) {
    PressKey(editor, VK_RETURN);
    PressKey(editor, VK_ESCAPE);
  }

  // A folder that is not there: the error display with ordalo-cli's words, and no question.
  const std::string missing = directory + "\\Gibtsnicht";
  first.TypeFolder(missing);
  ClickAt(main, Middle(m, m.startButton));
  const HWND notFound = WaitFor("the error display appears", [&] {
    return FindWindowOf(first.id, L"#32770", ApiText(kApplicationTitle));
  });
  Check(MessageText(notFound) ==
            ApiText(Fill(Tr("Verzeichnis \"%s\" nicht gefunden"), {missing}) + "."),
        "it says the folder is not there");
  Check(!FindWindowOf(first.id, L"#32770", ApiText(Tr("Bestätigung"))), "nothing is asked");
  Press(notFound, ChildWithText(notFound, L"Button", L"OK"));
  WaitFor("the error is closed", [&] { return !::IsWindow(notFound) && ::IsWindowEnabled(main); });
  ::SendMessageW(first.field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  first.TypeFolder(directory);

  // The check box has the focus; Enter and Esc there do nothing, a click on the caption's
  // second line toggles the option (the tick is black), and a second click sets it back.
  const Rect box = m.WindowRect(m.capitaliseCheckBox);
  const Rect tickArea{box.left + m.capitaliseCheckBox.BoxRect().left,
                      box.top + m.capitaliseCheckBox.BoxRect().top,
                      m.capitaliseCheckBox.BoxRect().width, m.capitaliseCheckBox.BoxRect().height};
  const auto ticked = [&] { return Pixels(main, tickArea).Has(FlatToggle::kColorCheck); };
  Check(ticked(), "the capitalise option is on");
  PressKey(main, VK_RETURN);
  PressKey(main, VK_ESCAPE);
  ClickAt(main, Middle(m, m.capitaliseSecondLine));
  WaitFor("a click on \"einem Großbuchstaben beginnen.\" turns the option off",
          [&] { return !ticked(); });
  ClickAt(main, Middle(m, m.capitaliseSecondLine));
  WaitFor("a second click turns it on again", ticked);
  Check(TopWindows(first.id).size() == 1 && ::IsWindowEnabled(main),
        "Enter and Esc opened nothing and closed nothing");

  // The title bar drags the window.
  RECT before{};
  ::GetWindowRect(main, &before);
  const Point grip{100, m.titleBar.Bounds().height / 2};
  DragPointer(main, grip, {grip.x + 30, grip.y + 20});
  // The pointer keeps its place on the bar: the window goes the pointer's way. On a busy machine
  // wine may take the drag's way twice, the pointer and the window alike (the window then lies
  // twice as far, with the pointer on the same place of the bar), so the place is what counts.
  WaitFor("dragging the title bar moves the window with the pointer, which keeps its place", [&] {
    RECT after{};
    ::GetWindowRect(main, &after);
    POINT pointer{};
    ::GetCursorPos(&pointer);
    ::ScreenToClient(main, &pointer);
    return after.left > before.left && after.top > before.top && pointer.x == grip.x &&
           pointer.y == grip.y;
  });
  // The drag goes through the system's input and the clicks below as posted messages, which the
  // window takes before input still waiting: a click taken before the drag's button-up would be
  // the drag's, and its own button-up would let go of the mouse, so that the drag's came to
  // wherever the window had been moved from, and the title bar kept the mouse. So the drag is
  // over first: the window has taken its button-up and holds the mouse no longer.
  WaitFor("the drag ends with its button-up", [&] { return !CaptureOf(main); });

  // While a question is open the main window is inactive and its title grey; Esc answers
  // no, the run ends there, the title is white again, and the next Start asks the first
  // question again.
  const Rect caption{0, 0, m.closeButton.Bounds().left, m.titleBar.Bounds().height};
  const auto titleIn = [&](Color color) {
    const Pixels title(main, caption);
    return title.Has(color) && !title.Has(color == kWhite ? kInactiveText : kWhite);
  };
  Check(titleIn(kWhite), "the title is white while the main window is active");
  ClickAt(main, Middle(m, m.startButton));
  const HWND declined = Question(first, Tr("Bestätigung"));
  WaitFor("the title turns grey", [&] { return titleIn(kInactiveText); });
  PressKey(declined, VK_ESCAPE);
  WaitFor("Esc answers it", [&] { return !::IsWindow(declined); });
  WaitFor("the title turns white again", [&] { return titleIn(kWhite); });

  // The run by the keyboard alone. Start, clicked, shows no focus mark on its lit face; Tab goes
  // on to the field, and from the field on to Start, which now shows the dotted mark; the space
  // bar presses it, and Enter answers both questions yes.
  const Rect start = m.WindowRect(m.startButton);
  const Rect markLine{start.left + 3, start.top + 2, start.width - 6, 1};
  Check(!Pixels(main, markLine).Has(kBlack), "a mouse user sees no focus mark on Start");
  const long startId =
      static_cast<long>(std::find(m.Controls().begin(), m.Controls().end(), &m.startButton) -
                        m.Controls().begin() + 1);
  TabUntil(main, [&](long) { return FocusOf(main) == first.field; });
  Check(TabUntil(main, [&](long focus) { return focus == startId; }) == 5,
        "five Tabs take the focus from the field to Start");
  WaitFor("the keyboard's focus mark shows on Start",
          [&] { return Pixels(main, markLine).Has(kBlack); });
  PressKeyOnFocus(main, VK_SPACE);
  AnswerYes(first, Tr("Bestätigung"), ConfirmationText(directory), true);
  AnswerYes(first, Tr("Warnung"), WarningText(), true);
  const HWND summary = SaveSummary(first, summaryFile);
  // A file stayed: "Details…" beside OK lists it, with the reason ordalo-cli -v gives.
  const std::wstring details = ApiText(Tr("&Details…"));
  Check(ButtonTexts(summary) == std::set<std::wstring>{L"OK", details},
        "the summary has OK and \"Details…\"");
  Press(summary, ChildWithText(summary, L"Button", details));
  const HWND list = ShownList(first, Tr("Details"));
  const std::string stays = Fill(Tr("%s bleibt: %s"), {"", ""});
  Check(ModelText(TextOf(ChildOfClass(list, L"Edit"))).find(stays) != std::string::npos,
        "Details names the file that stayed");
  Check(!ListScrollBarShown(list), "Details of one file shows no scroll bar");
  PressKeyOnFocus(list, VK_RETURN);
  WaitFor("Enter closes the list",
          [&] { return !::IsWindowVisible(list) && ::IsWindowEnabled(main); });

  // The window's menu by a right click on the title bar, closed again; then by Alt+Space, its
  // second entry the undo, which asks, then gives the folder back exactly.
  RightClickAt(main, {60, m.titleBar.Bounds().height / 2});
  const HWND menu = ShownMenu(first);
  CheckMenuNames(m);
  ::PostMessageW(main, WM_CANCELMODE, 0, 0);
  WaitFor("the menu closes", [&] { return !::IsWindow(menu) || !::IsWindowVisible(menu); });
  PressAltSpace(main);
  ChooseFromMenu(ShownMenu(first), 2);
  const HWND undoQuestion = Question(first, Tr("Bestätigung"));
  const std::string asked =
      Tr("Wollen Sie den Sortiervorgang vom %s (%s, %s) im Ordner \"%s\" zurücknehmen ?");
  Check(ModelText(MessageText(undoQuestion)).starts_with(asked.substr(0, asked.find('%'))),
        "the undo asks first");
  PressKeyOnFocus(undoQuestion, VK_RETURN);
  const HWND undone = WaitFor("the undo's summary appears", [&] {
    return FindWindowOf(first.id, L"#32770", ApiText(kApplicationTitle));
  });
  const std::string undoSummary = Tr("Rücknahme abgeschlossen. %s, %s, %s.");
  Check(ModelText(MessageText(undone)).starts_with(undoSummary.substr(0, undoSummary.find('%'))),
        "it says the run was taken back");
  Press(undone, ChildWithText(undone, L"Button", L"OK"));
  WaitFor("the summary is closed", [&] { return !::IsWindow(undone) && ::IsWindowEnabled(main); });
  Check(FolderContents(directory) == unsorted, "the undo gives the folder back exactly");

  // The dry run from the menu lists what Start then does, and changes nothing; Start sorts the
  // folder again as it said.
  RightClickAt(main, {60, m.titleBar.Bounds().height / 2});
  ChooseFromMenu(ShownMenu(first), 1);
  const HWND dry = ShownList(first, Tr("Probelauf"));
  const std::string predicted = ModelText(TextOf(ChildOfClass(dry, L"Edit")));
  const AccessibleWindow dryReader(dry);
  const auto listId = static_cast<long>(
      std::find(l.Controls().begin(), l.Controls().end(), &l.listText) - l.Controls().begin() + 1);
  Check(dryReader.Name(listId) == Tr("Probelauf"), "a screen reader names the dry run's list");
  // The dry run's heading fits: its list stays where it always was. An undo's heading with its
  // notes, wider than the list as the system measures it, breaks into more lines, each within
  // the list, and the list starts under the last.
  RECT listPlace{};
  ::GetWindowRect(ChildOfClass(dry, L"Edit"), &listPlace);
  ::MapWindowPoints(nullptr, dry, reinterpret_cast<POINT*>(&listPlace), 2);
  // The native editor lies within the memo's one-pixel frame.
  Check(listPlace.top == l.listText.Bounds().top + 1, "the dry run's list starts under two lines");
  ListWindow undoList(noListHost, GdiTextMeasure::Instance());
  undoList.SetContents(
      Tr("Details"),
      "Rücknahme abgeschlossen. 3 Dateien zurückverschoben, 1 Datei blieb, 2 Ordner entfernt. "
      "1 Datei ist weder im Ordner noch an ihrem alten Platz, ein anderes Programm hat sie "
      "fortbewegt. 1 Ordner bleibt. Ein weiteres Zurücknehmen versucht den Rest erneut.",
      {});
  const Rect undoPlace = undoList.listText.Bounds();
  const auto headingLines = std::count_if(
      undoList.headingLines.begin(), undoList.headingLines.end(), [&](const Label& line) {
        const Rect at = line.Bounds();
        Check(at.left + at.width <= undoPlace.left + undoPlace.width,
              "a heading line fits the list: " + line.Caption());
        return line.Visible();
      });
  Check(headingLines > 2 && undoPlace.top > undoList.headingLines[2].Bounds().top,
        "an undo's long heading takes more than two lines, the list beneath them");
  Check(FolderContents(directory) == unsorted, "the dry run changes nothing");
  Check(!ListScrollBarShown(dry), "the dry run of a few files shows no scroll bar");
  PressKeyOnFocus(dry, VK_ESCAPE);
  WaitFor("Esc closes the list",
          [&] { return !::IsWindowVisible(dry) && ::IsWindowEnabled(main); });
  ClickAt(main, Middle(m, m.startButton));
  AnswerYes(first, Tr("Bestätigung"), ConfirmationText(directory));
  AnswerYes(first, Tr("Warnung"), WarningText());
  const HWND again = WaitFor("the summary appears", [&] {
    return FindWindowOf(first.id, L"#32770", ApiText(kApplicationTitle));
  });
  Press(again, ChildWithText(again, L"Button", L"OK"));
  WaitFor("the summary is closed", [&] { return !::IsWindow(again) && ::IsWindowEnabled(main); });
  for (const auto& [path, bytes] : FolderContents(directory)) {
    // Files in folders that were there before stay out of it.
    const std::size_t slash = path.find('\\');
    if (unsorted.contains(path) && slash != std::string::npos) continue;
    std::string line = "\"";
    if (slash == std::string::npos) {
      line.append(path).append("\"").append(stays);
    } else {
      line.append(path, slash + 1).append("\" -> \"").append(path, 0, slash + 1).append("\"");
    }
    Check(predicted.find(line) != std::string::npos, "the dry run said: " + line);
  }

  // The dry run of more files than its list holds shows the scroll bar, which reaches them all.
  const std::filesystem::path many =
      std::filesystem::temp_directory_path() / ("ordalo-viele-" + std::to_string(first.id));
  std::filesystem::create_directories(many);
  for (int i = 0; i < 40; ++i)
    std::ofstream(many / ("Band " + std::to_string(i) + " - Lied.mp3"), std::ios::binary)
        << std::string(200, '\0');
  ::SendMessageW(first.field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  first.TypeFolder(many.string());
  RightClickAt(main, {60, m.titleBar.Bounds().height / 2});
  ChooseFromMenu(ShownMenu(first), 1);
  const HWND longList = ShownList(first, Tr("Probelauf"));
  const HWND longEditor = ChildOfClass(longList, L"Edit");
  Check(ListScrollBarShown(longList), "the dry run of 40 files shows the scroll bar");
  ::SendMessageW(longEditor, WM_VSCROLL, SB_BOTTOM, 0);
  Check(::SendMessageW(longEditor, EM_GETFIRSTVISIBLELINE, 0, 0) > 0,
        "the scroll bar takes the list to its last lines");
  PressKeyOnFocus(longList, VK_ESCAPE);
  WaitFor("Esc closes the list",
          [&] { return !::IsWindowVisible(longList) && ::IsWindowEnabled(main); });
  // The window holds the folder no more once the dry run is over: it can be removed.
  WaitFor("the dry run's folder can be removed", [&] {
    std::error_code failed;
    std::filesystem::remove_all(many, failed);
    return !failed;
  });

  // The Info window: modal over the main window, the picture decoded, closed by a click on it.
  ClickAt(main, Middle(m, m.infoButton));
  const HWND info =
      WaitFor("the Info window appears", [&] { return FindWindowOf(first.id, kInfoWindowClass); });
  const Rect infoClient = ClientRectOf(info);
  Check(infoClient.width == i.ClientSize().width && infoClient.height == i.ClientSize().height,
        "its client area is 386 x 300");
  Check(::GetWindow(info, GW_OWNER) == main && !::IsWindowEnabled(main),
        "it is owned by the main window, which it disables");
  const Point onPicture{300, 250};
  WaitFor("it shows the picture", [&] {
    return Pixels(info, {onPicture.x - 20, onPicture.y - 20, 40, 40}).DistinctColours() > 20;
  });
  Check(i.ControlAt(onPicture) == &i.picture, "nothing but the picture lies at 300, 250");
  ClickAt(info, onPicture);
  WaitFor("a click on the picture closes it",
          [&] { return !::IsWindowVisible(info) && ::IsWindowEnabled(main); });

  // Again by the keyboard: the space bar on the Info button, which keeps the focus, opens it on
  // itself; four Tabs reach the picture, the last of its stops, which a reader names; Alt+F4, the
  // system's close request, closes it.
  WaitFor("the main window has the focus back", [&] { return FocusOf(main) == main; });
  PressKeyOnFocus(main, VK_SPACE);
  WaitFor("the space bar on Info opens the Info window again",
          [&] { return ::IsWindowVisible(info); });
  const AccessibleWindow infoReader(info);
  Check(infoReader.Focus() == CHILDID_SELF, "it opens with no control focused");
  Check(TabUntil(info, [&](long focus) { return focus == 1; }) == 4, "four Tabs reach its picture");
  Check(infoReader.Name(1) == i.picture.AccessibleName() &&
            infoReader.Role(1) == ROLE_SYSTEM_PUSHBUTTON,
        "a screen reader names it \"" + i.picture.AccessibleName() + "\"");
  ::PostMessageW(FocusOf(info), WM_SYSKEYDOWN, VK_F4, 1 | 1 << 29);
  WaitFor("Alt+F4 closes it", [&] { return !::IsWindowVisible(info) && ::IsWindowEnabled(main); });

  // The cross on the title bar ends the program.
  ClickAt(main, Middle(m, m.closeButton));
  const auto code = WaitFor("the cross ends the program", [&] { return first.program.ExitCode(); });
  Check(*code == 0, "with status 0");

  // A close request during a run ends the run before the next file and then the program. It
  // comes here while the warning waits, which is then answered yes: the run must end
  // without sorting anything and without a summary.
  const Session second(programPath);
  second.TypeFolder(directory);
  ClickAt(second.main, Middle(m, m.startButton));
  AnswerYes(second, Tr("Bestätigung"), ConfirmationText(directory));
  const HWND warning = Question(second, Tr("Warnung"));
  ::PostMessageW(second.main, WM_CLOSE, 0, 0);
  Press(warning, ChildWithText(warning, L"Button", ApiText(Tr("&Ja"))));
  const HWND forgotten = WaitFor("the run goes on to its summary", [&] {
    return FindWindowOf(second.id, L"#32770", ApiText(kApplicationTitle));
  });
  Check(!second.program.ExitCode(), "the window stays open");
  Press(forgotten, ChildWithText(forgotten, L"Button", L"OK"));
  WaitFor("the summary is closed", [&] { return !::IsWindow(forgotten); });
  Check(!second.program.ExitCode() && ::IsWindow(second.main),
        "a close request at a question is forgotten");
  ::PostMessageW(second.main, WM_CLOSE, 0, 0);
  const auto closed =
      WaitFor("a close request then closes the program", [&] { return second.program.ExitCode(); });
  Check(*closed == 0, "with status 0");
}

// Start pressed on a run of DIRECTORY and both questions answered Ja: its summary goes to
// SUMMARY_FILE, its "Details…" is pressed, and the list shown is returned with its text.
std::pair<HWND, std::string> RunToDetails(const Session& session, const MainWindow& m,
                                          const std::string& directory,
                                          const std::string& summaryFile) {
  ClickAt(session.main, Middle(m, m.startButton));
  AnswerYes(session, Tr("Bestätigung"), ConfirmationText(directory));
  AnswerYes(session, Tr("Warnung"), WarningText());
  const HWND summary = SaveSummary(session, summaryFile);
  Press(summary, ChildWithText(summary, L"Button", ApiText(Tr("&Details…"))));
  const HWND list = ShownList(session, Tr("Details"));
  return {list, ModelText(TextOf(ChildOfClass(list, L"Edit")))};
}

// Started as Explorer's "Mit Ordalo sortieren" starts it, with the folder written as "%V" gives a
// drive's root: in quotes after a final "\\". The field shows the folder, and nothing starts;
// Start sorts the folder, and a file this program holds open for writing meanwhile stays where it
// is, counted as not sorted in the summary, which goes to SUMMARY_FILE. Then what is dropped on
// the window fills the field (a file names the folder it lies in, two folders are refused).
void DriveGiven(const std::wstring& programPath, const std::string& directory,
                const std::string& heldName, const std::string& summaryFile) {
  NoDialogs noDialogs;
  NoMainHost noMainHost;
  const MainWindow m(noMainHost, noDialogs, GdiTextMeasure::Instance());
  const Session session(programPath, L"\"" + ApiText(directory) + L"\\\"");
  WaitFor("the field shows the folder it was started with",
          [&] { return TextOf(session.field) == ApiText(directory); });
  Check(TopWindows(session.id).size() == 1, "nothing starts by itself");
  Check(::GetWindowLongW(session.main, GWL_EXSTYLE) & WS_EX_ACCEPTFILES,
        "the window takes files dropped from Explorer");

  const std::string held = directory + "\\" + heldName;
  const platform::Handle writer(::CreateFileW(ApiText(held).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
  Check(writer.IsOpen(), "this program holds \"" + heldName + "\" open for writing");
  // The run goes on past the file it could not take, and Details names it with its reason.
  const auto [list, listed] = RunToDetails(session, m, directory, summaryFile);
  Check(listed.find(
            Fill(Tr("%s bleibt: %s"), {"\"" + heldName + "\"", StayedText(FileOutcome::InUse)})) !=
            std::string::npos,
        "Details names the file in use, with its reason: " + listed);
  PressKeyOnFocus(list, VK_ESCAPE);
  WaitFor("the list is closed",
          [&] { return !::IsWindowVisible(list) && ::IsWindowEnabled(session.main); });
  const std::string sub = directory + "\\Unter";
  struct Drop {
    const char* what;
    std::vector<std::string> paths;
    std::string field;
  };
  const Drop drops[] = {
      {"a dropped file names the folder it lies in", {sub + "\\Queen - One.mp3"}, sub},
      {"two dropped folders leave the field as it was", {directory + "\\ABBA", sub}, sub},
      {"a dropped folder fills the field", {directory}, directory},
  };
  for (const Drop& drop : drops) {
    DropOn(session.main, drop.paths);
    Check(TextOf(session.field) == ApiText(drop.field), drop.what);
  }
  Check(TopWindows(session.id).size() == 1 && ::IsWindowEnabled(session.main),
        "a drop starts nothing");

  ::PostMessageW(session.main, WM_CLOSE, 0, 0);
  const auto code = WaitFor("the window closes", [&] { return session.program.ExitCode(); });
  Check(*code == 0, "with status 0");
}

// A folder behind a file system that refuses every open of its file REFUSED_NAME (the tests'
// bench_latency_fs on Linux, seen through drive Z: as a share is), sorted by the artist in the
// tags: the run goes on past that file to its summary, which goes to SUMMARY_FILE, and Details
// name it, alone, with the system's reason for a refused open.
void DriveUnreadable(const std::wstring& programPath, const std::string& directory,
                     const std::string& refusedName, const std::string& summaryFile) {
  NoDialogs noDialogs;
  NoMainHost noMainHost;
  const MainWindow m(noMainHost, noDialogs, GdiTextMeasure::Instance());
  const Session session(programPath);
  session.TypeFolder(directory);
  const long artistId =
      static_cast<long>(std::find(m.Controls().begin(), m.Controls().end(), &m.artistModeButton) -
                        m.Controls().begin() + 1);
  ClickAt(session.main, Middle(m, m.artistModeButton));
  const AccessibleWindow reader(session.main);
  WaitFor("a click chooses the artist mode",
          [&] { return (reader.State(artistId) & STATE_SYSTEM_CHECKED) != 0; });
  const auto [list, listed] = RunToDetails(session, m, directory, summaryFile);
  const std::string refused = Fill(
      Tr("%s bleibt: %s"),
      {"\"" + refusedName + "\"",
       std::string(StayedText(FileOutcome::ReadError)) + ": " +
           platform::ReasonText(std::error_code(ERROR_ACCESS_DENIED, std::system_category()))});
  const std::string stays = Fill(Tr("%s bleibt: %s"), {"", ""});
  Check(listed.find(refused) != std::string::npos && listed.find(stays) == listed.rfind(stays),
        "Details name the refused file alone, with the system's reason: " + listed);
  PressKeyOnFocus(list, VK_ESCAPE);
  WaitFor("Esc closes the list",
          [&] { return !::IsWindowVisible(list) && ::IsWindowEnabled(session.main); });
  ::PostMessageW(session.main, WM_CLOSE, 0, 0);
  const auto code = WaitFor("the window closes", [&] { return session.program.ExitCode(); });
  Check(*code == 0, "with status 0");
}

// A session of ORDALO_EXE at the first question of a run of DIRECTORY: the run is surely at work.
HWND StartRun(const Session& session, const MainWindow& m, const std::string& directory) {
  session.TypeFolder(directory);
  ClickAt(session.main, Middle(m, m.startButton));
  return Question(session, Tr("Bestätigung"));
}

// `setup` (the silent installer or uninstaller), started at the `confirmation` of a run of the
// installed ordalo.exe, waits, the window stays, the run goes on to its end and its summary;
// only once the summary is closed does `setup` close the window.
void WaitsThroughARun(const Session& session, HWND confirmation, const Program& setup,
                      const std::string& what) {
  std::this_thread::sleep_for(std::chrono::seconds(3));
  Check(!setup.ExitCode(), what + " waits while the window is at work");
  Check(::IsWindow(confirmation) && !session.program.ExitCode(), "the window and its run stay");
  Press(confirmation, ChildWithText(confirmation, L"Button", ApiText(Tr("&Ja"))));
  WaitFor("the first question is answered", [&] { return !::IsWindow(confirmation); });
  AnswerYes(session, Tr("Warnung"), WarningText());
  const HWND summary = WaitFor("the run goes on to its summary", [&] {
    return FindWindowOf(session.id, L"#32770", ApiText(kApplicationTitle));
  });
  Check(!setup.ExitCode(), what + " still waits while the summary is shown");
  Press(summary, ChildWithText(summary, L"Button", L"OK"));
  const auto closed = WaitFor(
      "then " + what + " closes the window", [&] { return session.program.ExitCode(); }, true);
  Check(*closed == 0, "which ends with status 0");
}

// The silent installer during a run: it waits for the run, closes the window and ends with
// status 0.
void DriveInstallerDuringARun(const std::wstring& programPath, const std::string& directory,
                              const std::wstring& installerPath) {
  NoDialogs noDialogs;
  NoMainHost noMainHost;
  const MainWindow m(noMainHost, noDialogs, GdiTextMeasure::Instance());
  const Session session(programPath);
  const HWND confirmation = StartRun(session, m, directory);
  const Program installer(installerPath, L"/S");
  WaitsThroughARun(session, confirmation, installer, "the installer");
  const auto installed = WaitFor("the installer ends", [&] { return installer.ExitCode(); });
  Check(*installed == 0, "with status 0");
}

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A shown dialog of any program whose caption begins with `start`.
HWND ShownDialog(const std::wstring& start) {
  struct Search {
    std::wstring start;
    HWND found = nullptr;
  } search{start};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        if (::IsWindowVisible(window) && ClassOf(window) == L"#32770" &&
            TextOf(window).rfind(s.start, 0) == 0) {
          s.found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Uninstall.exe /S started while the installed ordalo.exe sorts DIRECTORY and the installed
// ordalo-cli.exe waits at its question in a console (the test started it, and answers it only
// afterwards). The uninstall waits through the run, closes the window, waits a while for
// ordalo-cli, which stays, and gives up: only then does Uninstall.exe end, with status 2, and the
// installation is as it was. Then Uninstall.exe without /S: it waits while the uninstaller's
// first page is open, and "Abbrechen" there ends it with status 1, nothing removed. Last, a copy of
// Uninstall.exe without an uninstaller beside it says why in a message box and ends with status 3.
void DriveUninstallerDuringARun(const std::wstring& programPath, const std::string& directory,
                                const std::wstring& uninstallPath) {
  NoDialogs noDialogs;
  NoMainHost noMainHost;
  const MainWindow m(noMainHost, noDialogs, GdiTextMeasure::Instance());
  const std::wstring programs = programPath.substr(0, programPath.find_last_of(L'\\'));
  const auto installationStays = [&](const std::string& when) {
    for (const wchar_t* file :
         {L"ordalo.exe", L"ordalo-cli.exe", L"Uninstall.exe", L"ordalo-uninstaller.exe"}) {
      Check(Exists(programs + L"\\" + file), ModelText(file) + " is still installed " + when);
    }
  };
  {
    const Session session(programPath);
    const HWND confirmation = StartRun(session, m, directory);
    const Program uninstall(uninstallPath, L"/S");
    WaitsThroughARun(session, confirmation, uninstall, "the silent uninstall");
    Check(!uninstall.ExitCode(), "it still waits while ordalo-cli stays open");
    const auto status =
        WaitFor("then it gives up on ordalo-cli", [&] { return uninstall.ExitCode(); });
    Check(*status == 2, "with status 2 (" + std::to_string(*status) + ")");
    installationStays("after it gave up");
  }
  const Program interactive(uninstallPath);
  const HWND page = WaitFor("Uninstall.exe shows the uninstaller's first page",
                            [&] { return ShownDialog(L"Deinstallation von Ordalo"); });
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Check(!interactive.ExitCode(), "Uninstall.exe waits while the page is open");
  Press(page, ::GetDlgItem(page, IDCANCEL));
  const auto cancelled = WaitFor("\"Abbrechen\" ends it", [&] { return interactive.ExitCode(); });
  Check(*cancelled == 1, "with status 1 (" + std::to_string(*cancelled) + ")");
  installationStays("after the cancelled uninstall");

  // A copy of Uninstall.exe without the uninstaller beside it says so in a message box.
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring alone = std::wstring(temp) + L"Ordalo ohne Deinstallation";
  const std::wstring aloneProgram = alone + L"\\Uninstall.exe";
  ::CreateDirectoryW(alone.c_str(), nullptr);
  Check(::CopyFileW(uninstallPath.c_str(), aloneProgram.c_str(), FALSE),
        "Uninstall.exe is copied where no uninstaller lies");
  {
    const Program lonely(aloneProgram);
    const HWND box = WaitFor("without the uninstaller it shows a message",
                             [&] { return ShownDialog(L"Ordalo deinstallieren"); });
    const std::wstring said = MessageText(box);
    Check(said.rfind(L"Ordalo kann nicht deinstalliert werden: ", 0) == 0,
          "which says: " + ModelText(said));
    Press(box, ChildWithText(box, L"Button", L"OK"));
    const auto failed = WaitFor("OK ends it", [&] { return lonely.ExitCode(); });
    Check(*failed == 3, "with status 3 (" + std::to_string(*failed) + ")");
  }
  ::DeleteFileW(aloneProgram.c_str());
  ::RemoveDirectoryW(alone.c_str());
}

// At 200 %: the window twice its size, and the folder glyph on the browse button drawn for the
// density: enlarged, each pixel of the 1x glyph would be a block of two by two alike, and the
// drawing for 200 % breaks many such blocks along its slopes and curves.
void DriveScaled(const std::wstring& programPath, const MainWindow& m) {
  const Session session(programPath);
  const Rect client = ClientRectOf(session.main);
  Check(client.width == 2 * m.ClientSize().width && client.height == 2 * m.ClientSize().height,
        "at 200 % the client area is " + std::to_string(client.width) + " x " +
            std::to_string(client.height));
  const Rect button = m.WindowRect(m.browseButton);
  const Bitmap& folder = m.browseButton.Glyph();
  const Rect glyph{2 * (button.left + (button.width - folder.Width()) / 2),
                   2 * (button.top + (button.height - folder.Height()) / 2), 2 * folder.Width(),
                   2 * folder.Height()};
  const int broken = WaitFor("the window is painted", [&] {
    const Pixels pixels(session.main, glyph);
    return pixels.Has(RgbColor(255, 222, 120)) ? pixels.BrokenBlocks(glyph.width) : 0;
  });
  Check(broken >= 8, "its glyphs are drawn for 200 %, not enlarged (" + std::to_string(broken) +
                         " blocks of two by two not alike)");
  ::PostMessageW(session.main, WM_CLOSE, 0, 0);
  WaitFor("the window closes", [&] { return session.program.ExitCode(); });
}

}  // namespace

int main(int argc, char** argv) {
  platform::UseUtf8Console();
  // In the screen's own pixels, as ordalo.exe draws; a reader's objects come through COM.
  ::SetProcessDPIAware();
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  platform::UseUserLanguage();
  const std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
  const bool scaled = arguments.size() == 2 && arguments[0] == "--scaled";
  const bool given = arguments.size() == 5 && arguments[0] == "--given";
  const bool installer = arguments.size() == 4 && arguments[0] == "--installer";
  const bool unreadable = arguments.size() == 5 && arguments[0] == "--unreadable";
  const bool uninstaller = arguments.size() == 4 && arguments[0] == "--uninstaller";
  if (arguments.size() != 3 && !scaled && !given && !installer && !unreadable && !uninstaller) {
    std::cerr << "usage: win32_driver.exe ORDALO_EXE DIRECTORY SUMMARY_FILE\n"
                 "       win32_driver.exe --given ORDALO_EXE DIRECTORY HELD_NAME SUMMARY_FILE\n"
                 "       win32_driver.exe --unreadable ORDALO_EXE DIRECTORY REFUSED_NAME "
                 "SUMMARY_FILE\n"
                 "       win32_driver.exe --scaled ORDALO_EXE\n"
                 "       win32_driver.exe --installer ORDALO_EXE DIRECTORY INSTALLER\n"
                 "       win32_driver.exe --uninstaller ORDALO_EXE DIRECTORY UNINSTALL_EXE\n";
    return 2;
  }
  try {
    if (scaled) {
      NoDialogs noDialogs;
      NoMainHost noMainHost;
      const MainWindow m(noMainHost, noDialogs, GdiTextMeasure::Instance());
      DriveScaled(ApiText(arguments[1]), m);
    } else if (installer) {
      DriveInstallerDuringARun(ApiText(arguments[1]), arguments[2], ApiText(arguments[3]));
    } else if (unreadable) {
      DriveUnreadable(ApiText(arguments[1]), arguments[2], arguments[3], arguments[4]);
    } else if (uninstaller) {
      DriveUninstallerDuringARun(ApiText(arguments[1]), arguments[2], ApiText(arguments[3]));
    } else if (given) {
      DriveGiven(ApiText(arguments[1]), arguments[2], arguments[3], arguments[4]);
    } else {
      Drive(ApiText(arguments[0]), arguments[1], arguments[2]);
    }
  } catch (const Failure& failure) {
    std::cout << "FAIL: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
