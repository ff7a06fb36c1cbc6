// SPDX-License-Identifier: MIT
#include "FormWindow.h"

#include <oleacc.h>
#include <shellapi.h>
#include <windowsx.h>

#include <cmath>
#include <map>

#include "Accessible.h"
#include "ApiText.h"
#include "FlatText.h"
#include "GdiCanvas.h"
#include "Label.h"
#include "Resources.h"
#include "WindowMenu.h"

namespace ordalo {

namespace {

// Where a window keeps its FormWindow, for the screen reader's objects that hold only handles.
constexpr const wchar_t* kWindowProperty = L"ordalo.FormWindow";
// Posted with a control's child id: click it (a screen reader's default action).
constexpr UINT kClickMessage = WM_APP + 1;

KeyEvent ModelKey(WPARAM virtualKey, LPARAM flags, bool down) {
  KeyEvent key;
  switch (virtualKey) {
    case VK_SPACE:
      key.key = Key::Space;
      break;
    case VK_RETURN:
      key.key = Key::Enter;
      break;
    case VK_ESCAPE:
      key.key = Key::Escape;
      break;
    case VK_TAB:
      key.key = Key::Tab;
      break;
    case VK_LEFT:
      key.key = Key::Left;
      break;
    case VK_UP:
      key.key = Key::Up;
      break;
    case VK_RIGHT:
      key.key = Key::Right;
      break;
    case VK_DOWN:
      key.key = Key::Down;
      break;
    case VK_APPS:
      key.key = Key::ContextMenu;
      break;
    case VK_F10:
      key.key = Key::F10;
      break;
    case 'Z':
      key.key = Key::Z;
      break;
    default:
      break;
  }
  const auto held = [](int key) { return ::GetKeyState(key) < 0; };
  key.shift = held(VK_SHIFT);
  key.control = held(VK_CONTROL);
  // A system key carries Alt in its flags (bit 29), also where it was posted.
  key.alt = held(VK_MENU) || (flags & (1 << 29)) != 0;
  key.otherModifiers = held(VK_CONTROL) || held(VK_MENU) || held(VK_LWIN) || held(VK_RWIN) ||
                       (flags & (1 << 29)) != 0;
  // Bit 30 is the key's state before the message: down already means the key repeats. A
  // release always has it set.
  key.autoRepeat = down && (flags & (1 << 30)) != 0;
  return key;
}

// One brush per face colour, kept for the program's life: the editors hand it out on every
// repaint.
HBRUSH FaceBrush(Color color) {
  static std::map<Color, HBRUSH> made;
  if (const auto found = made.find(color); found != made.end()) return found->second;
  return made.emplace(color, ::CreateSolidBrush(GdiColor(color))).first->second;
}

// A control the window paints itself: every change repaints its place.
class PaintedView : public ControlView {
 public:
  PaintedView(FormWindow& window, Control& control) : window_(window), control_(control) {
    control_.SetView(this);
  }
  ~PaintedView() override { control_.SetView(nullptr); }

  void Invalidate() override { window_.InvalidateControl(control_); }
  // A control that moved or was shown or hidden uncovers what lay beneath it.
  void BoundsChanged() override { InvalidateAll(); }
  void VisibleChanged() override {
    InvalidateAll();
    window_.Announce(control_.Visible() ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, control_);
  }
  void CheckedChanged() override { window_.Announce(EVENT_OBJECT_STATECHANGE, control_); }
  void ValueChanged() override { window_.Announce(EVENT_OBJECT_VALUECHANGE, control_); }

 private:
  void InvalidateAll() {
    if (window_.Handle()) ::InvalidateRect(window_.Handle(), nullptr, FALSE);
  }

  FormWindow& window_;
  Control& control_;
};

}  // namespace

// The platform's own editor inside a flat edit's or memo's frame: a one-line EDIT for the
// field, a read-only multi-line one for the help text. The window paints the face and the
// frame around it; the editor's background is the same face colour.
class NativeEditor : public ControlView {
 public:
  NativeEditor(FormWindow& window, FlatTextControl& control)
      : window_(window),
        control_(control),
        edit_(dynamic_cast<FlatEdit*>(&control)),
        memo_(dynamic_cast<FlatMemo*>(&control)) {
    MakeWindow(false);
    TextChanged();
    ApplyScale();
    control_.SetView(this);
    VisibleChanged();
  }
  ~NativeEditor() override {
    control_.SetView(nullptr);
    if (::IsWindow(handle_)) ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  }

  HWND Handle() const { return handle_; }
  FlatTextControl& Control() const { return control_; }

  // The face colour may have changed: the frame and the editor's background.
  void Invalidate() override {
    window_.InvalidateControl(control_);
    if (::IsWindow(handle_)) ::InvalidateRect(handle_, nullptr, TRUE);
  }
  void BoundsChanged() override {
    const RECT place = Place();
    ::MoveWindow(handle_, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 TRUE);
    PlaceText();
    if (window_.Handle()) ::InvalidateRect(window_.Handle(), nullptr, FALSE);
  }
  // The font and the margins at the window's scale, and the place. The help text keeps its
  // lines: its font is made as much smaller as its longest line needs to fit. A list that
  // scrolls keeps its font and wraps.
  void ApplyScale() {
    const double scale = window_.Scale();
    HFONT font = GdiFont(control_.TextFont(), scale);
    if (memo_ && !memo_->Scrolls()) {
      const RECT place = Place();
      const int width = place.right - place.left - 2 * ToDevice(1, scale);
      std::wstring longest;
      SIZE longestSize{};
      const HDC dc = ::CreateCompatibleDC(nullptr);
      const HGDIOBJ old = ::SelectObject(dc, font);
      for (const std::string& line : memo_->Lines()) {
        const std::wstring wide = ApiText(line);
        SIZE size{};
        ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        if (size.cx > longestSize.cx) {
          longest = wide;
          longestSize = size;
        }
      }
      ::SelectObject(dc, old);
      ::DeleteDC(dc);
      font = GdiFontFitting(control_.TextFont(), scale, longest, width);
    }
    font_ = font;
    SetFontAndPlace();
    FitScrollBar();
  }
  void VisibleChanged() override {
    ::ShowWindow(handle_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
  }
  // Code set the text; the editor shows it without a change of its own coming back.
  void TextChanged() override {
    const std::wstring text = ModelTextShown();
    if (CurrentText() == text) return;
    ::SetWindowTextW(handle_, text.c_str());
    FitScrollBar();
  }

  // The user changed the field's text.
  void Edited() {
    if (edit_) edit_->TextEdited(ModelText(CurrentText()));
  }
  LRESULT Colours(HDC dc) const {
    ::SetTextColor(dc, GdiColor(FlatTextControl::kTextColor));
    ::SetBkColor(dc, GdiColor(control_.FaceColor()));
    return reinterpret_cast<LRESULT>(FaceBrush(control_.FaceColor()));
  }

 private:
  // Makes the editor's window, with a vertical scroll bar or without, in place of the one it had
  // (whose focus it takes over).
  void MakeWindow(bool scrollBar) {
    const bool focused = handle_ && ::GetFocus() == handle_;
    if (handle_) {
      ::SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
      ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
      ::DestroyWindow(handle_);
    }
    const DWORD style = WS_CHILD | ES_LEFT |
                        (control_.Visible() && window_.Handle() ? WS_VISIBLE : 0) |
                        (memo_ ? ES_MULTILINE | ES_READONLY |
                                     (memo_->Scrolls() ? static_cast<DWORD>(ES_AUTOVSCROLL) : 0) |
                                     (scrollBar ? static_cast<DWORD>(WS_VSCROLL) : 0)
                               : static_cast<DWORD>(ES_AUTOHSCROLL));
    const RECT place = Place();
    handle_ = ::CreateWindowExW(0, L"EDIT", L"", style, place.left, place.top,
                                place.right - place.left, place.bottom - place.top,
                                window_.Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(handle_, EM_SETLIMITTEXT, 0, 0);
    ::SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    original_ = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NativeEditor::Procedure)));
    if (!font_) return;
    SetFontAndPlace();
    ::SetWindowTextW(handle_, ModelTextShown().c_str());
    if (focused) ::SetFocus(handle_);
  }
  // The control's text as the editor shows it: the memo's lines ended by CR LF.
  std::wstring ModelTextShown() const {
    if (edit_) return ApiText(edit_->Text());
    std::wstring text;
    if (memo_)
      for (std::size_t i = 0; i < memo_->Lines().size(); ++i)
        text += (i ? L"\r\n" : L"") + ApiText(memo_->Lines()[i]);
    return text;
  }
  void SetFontAndPlace() {
    const double scale = window_.Scale();
    ::SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // The field's text keeps the margins it has on Linux.
    ::SendMessageW(handle_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                   MAKELPARAM(ToDevice(2, scale), ToDevice(1, scale)));
    BoundsChanged();
  }
  // A list that scrolls shows its scroll bar only where its lines do not all fit (the editor
  // would show one always): laid out without one, the editor counts its lines, and is made
  // again with one where the memo says so.
  void FitScrollBar() {
    if (!memo_ || !memo_->Scrolls() || !font_) return;
    if (::GetWindowLongPtrW(handle_, GWL_STYLE) & WS_VSCROLL) MakeWindow(false);
    const int lines = static_cast<int>(::SendMessageW(handle_, EM_GETLINECOUNT, 0, 0));
    RECT text{};
    ::SendMessageW(handle_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    TEXTMETRICW metrics{};
    const HDC dc = ::GetDC(handle_);
    const HGDIOBJ old = ::SelectObject(dc, font_);
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(handle_, dc);
    const int fit = metrics.tmHeight > 0 ? (text.bottom - text.top) / metrics.tmHeight : 0;
    if (memo_->ShowsScrollBar(lines, fit)) MakeWindow(true);
  }
  // Inside the frame, one pixel in.
  RECT Place() const {
    return DeviceRect(window_.form_->WindowRect(control_).Adjusted(1, 1, -1, -1), window_.Scale());
  }
  // The memo's lines keep a pixel of air inside its frame, as on Linux.
  void PlaceText() {
    if (!memo_) return;
    RECT client{};
    ::GetClientRect(handle_, &client);
    const int air = ToDevice(1, window_.Scale());
    const RECT text{client.left + air, client.top + air, client.right - air, client.bottom - air};
    ::SendMessageW(handle_, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&text));
  }
  std::wstring CurrentText() const {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(handle_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()))));
    return text;
  }

  static LRESULT CALLBACK Procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

  FormWindow& window_;
  FlatTextControl& control_;
  FlatEdit* edit_;
  FlatMemo* memo_;
  HWND handle_ = nullptr;
  WNDPROC original_ = nullptr;
  HFONT font_ = nullptr;  // at the window's scale, from ApplyScale
};

// The editor does what editing is (the caret, selection, the clipboard); the form gets the
// focus, the pointer, and Tab, which moves on from the editor. Enter, Esc and Tab type nothing,
// do nothing and do not beep.
LRESULT CALLBACK NativeEditor::Procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<NativeEditor*>(::GetWindowLongPtrW(handle, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(handle, message, wParam, lParam);
  // While the window goes, the editor is only an editor.
  if (!self->window_.form_)
    return ::CallWindowProcW(self->original_, handle, message, wParam, lParam);
  FormWindow& window = self->window_;
  switch (message) {
    case WM_GETOBJECT:
      if (static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT))
        if (const LRESULT answer = AnswerAccessibleObject(window.window_, &self->control_, wParam))
          return answer;
      break;
    case WM_KEYDOWN:
      if (wParam == VK_TAB) {
        window.form_->KeyDown(ModelKey(wParam, lParam, true));
        return 0;
      }
      // A multi-line editor would close a dialog it thinks it lies in; the window may take them
      // (the list window closes).
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        window.form_->WindowKey(ModelKey(wParam, lParam, true));
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == L'\t' || wParam == L'\r' || wParam == L'\n' || wParam == 0x1B) return 0;
      break;
    case WM_SETFOCUS: {
      const LRESULT result = ::CallWindowProcW(self->original_, handle, message, wParam, lParam);
      window.EditorFocused(*self);
      return result;
    }
    case WM_KILLFOCUS: {
      const LRESULT result = ::CallWindowProcW(self->original_, handle, message, wParam, lParam);
      window.SyncFocus(window.Owns(reinterpret_cast<HWND>(wParam)));
      return result;
    }
    case WM_MOUSEMOVE: {
      const LRESULT result = ::CallWindowProcW(self->original_, handle, message, wParam, lParam);
      window.TrackLeave(handle);
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ::ClientToScreen(handle, &at);
      window.PointerAt(at);
      return result;
    }
    case WM_MOUSELEAVE: {
      const LRESULT result = ::CallWindowProcW(self->original_, handle, message, wParam, lParam);
      POINT at{};
      ::GetCursorPos(&at);
      window.PointerAt(at);
      return result;
    }
    default:
      break;
  }
  return ::CallWindowProcW(self->original_, handle, message, wParam, lParam);
}

FormWindow::FormWindow() = default;

FormWindow::~FormWindow() {
  form_ = nullptr;
  if (window_) ::DestroyWindow(window_);
}

void FormWindow::AcceptDroppedFiles(std::function<void(const std::vector<std::string>&)> onDrop) {
  onDrop_ = std::move(onDrop);
  ::DragAcceptFiles(window_, TRUE);
}

void FormWindow::Create(Form& form, const wchar_t* className, HWND owner,
                        std::function<void()> onClose) {
  form_ = &form;
  owner_ = owner;
  onClose_ = std::move(onClose);
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // A double click reaches the form as one, so that a link opens once.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = &FormWindow::Procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = static_cast<HICON>(
      ::LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  windowClass.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(kIconResource),
                                                        IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                        ::GetSystemMetrics(SM_CYSMICON), 0));
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = className;
  ::RegisterClassExW(&windowClass);  // fails harmlessly for a second window of the class

  // No border and no caption: the form draws its own. The window without an owner is the
  // application's: it has the task-bar button and the system menu that closes it.
  const DWORD style = WS_POPUP | WS_CLIPCHILDREN | (owner ? 0 : WS_SYSMENU | WS_MINIMIZEBOX);
  const DWORD exStyle = owner ? 0 : WS_EX_APPWINDOW;
  ::CreateWindowExW(exStyle, className, ApiText(form.Caption()).c_str(), style, 0, 0,
                    form.ClientSize().width, form.ClientSize().height, owner, nullptr, instance,
                    this);
  ApplyScale(WindowDpi(window_));

  for (Control* control : form.Controls()) {
    if (auto* text = dynamic_cast<FlatTextControl*>(control)) {
      auto editor = std::make_unique<NativeEditor>(*this, *text);
      editors_.push_back(editor.get());
      views_.push_back(std::move(editor));
    } else {
      views_.push_back(std::make_unique<PaintedView>(*this, *control));
    }
  }
}

void FormWindow::ShowModal(HWND owner) {
  ::EnableWindow(owner, FALSE);
  Show();
  MSG message{};
  while (window_ && ::IsWindowVisible(window_)) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  ::EnableWindow(owner, TRUE);
  Hide();
}

void FormWindow::Show() {
  if (!window_) return;
  if (form_->PlaceOnFirstShow()) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(owner_ ? owner_ : window_, MONITOR_DEFAULTTOPRIMARY),
                      &monitor);
    const RECT& work = monitor.rcWork;
    RECT size{};
    ::GetWindowRect(window_, &size);
    ::SetWindowPos(window_, nullptr,
                   work.left + (work.right - work.left - (size.right - size.left)) / 2,
                   work.top + (work.bottom - work.top - (size.bottom - size.top)) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::ShowWindow(window_, SW_SHOW);
  ::UpdateWindow(window_);
  ::SetForegroundWindow(window_);
}

void FormWindow::Hide() {
  if (window_) ::ShowWindow(window_, SW_HIDE);
}

Point FormWindow::Position() const {
  RECT rect{};
  ::GetWindowRect(window_, &rect);
  return {static_cast<int>(std::lround(rect.left / scale_)),
          static_cast<int>(std::lround(rect.top / scale_))};
}

void FormWindow::MoveTo(Point topLeft) {
  ::SetWindowPos(window_, nullptr, ToDevice(topLeft.x, scale_), ToDevice(topLeft.y, scale_), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::ApplyScale(UINT dpi) {
  scale_ = static_cast<double>(dpi) / kLayoutDpi;
  const Size size = form_->ClientSize();
  ::SetWindowPos(window_, nullptr, 0, 0, ToDevice(size.width, scale_),
                 ToDevice(size.height, scale_), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (NativeEditor* editor : editors_) editor->ApplyScale();
  ::InvalidateRect(window_, nullptr, FALSE);
}

Point FormWindow::ModelPoint(int x, int y) const {
  return {static_cast<int>(std::floor(x / scale_)), static_cast<int>(std::floor(y / scale_))};
}

FormWindow* FormWindow::FromHandle(HWND window) {
  auto* shown = window ? static_cast<FormWindow*>(::GetPropW(window, kWindowProperty)) : nullptr;
  return shown && shown->form_ && shown->window_ == window ? shown : nullptr;
}

HWND FormWindow::EditorWindow(const Control* control) const {
  const NativeEditor* editor = EditorOf(control);
  return editor ? editor->Handle() : nullptr;
}

RECT FormWindow::ScreenRect(const Control* control) const {
  RECT place{};
  if (control) {
    place = DeviceRect(form_->WindowRect(*control), scale_);
  } else {
    ::GetClientRect(window_, &place);
  }
  ::MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

const Control* FormWindow::ControlAtScreen(POINT screen) const {
  ::ScreenToClient(window_, &screen);
  return form_->ControlAt(ModelPoint(screen.x, screen.y));
}

void FormWindow::ClickLater(const Control& control) {
  ::PostMessageW(window_, kClickMessage, static_cast<WPARAM>(AccessibleChildId(*this, control)), 0);
}

void FormWindow::Announce(DWORD event, const Control& control) const {
  if (window_) ::NotifyWinEvent(event, window_, OBJID_CLIENT, AccessibleChildId(*this, control));
}

// The system tells a screen reader when an editor or the window takes the native focus; a
// painted control's focus is told here.
void FormWindow::FocusMoved(Control* control) {
  focusTarget_ = control;
  if (!window_) return;
  const HWND focus = ::GetFocus();
  if (Owns(focus)) {
    const NativeEditor* editor = EditorOf(control);
    const HWND wanted = editor ? editor->Handle() : window_;
    if (focus != wanted) ::SetFocus(wanted);
  }
  SyncFocus(Owns(::GetFocus()));
  if (control && !EditorOf(control) && HasFocus()) Announce(EVENT_OBJECT_FOCUS, *control);
}

// A pixel more all round: the edges of a scaled place are rounded.
void FormWindow::InvalidateControl(const Control& control) {
  if (!window_ || !form_) return;
  RECT place = DeviceRect(form_->WindowRect(control), scale_);
  ::InflateRect(&place, 1, 1);
  ::InvalidateRect(window_, &place, FALSE);
}

LRESULT CALLBACK FormWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    ::SetPropW(window, kWindowProperty, self);
  }
  auto* self = reinterpret_cast<FormWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self || !self->form_) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    self->window_ = nullptr;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    ::RemovePropW(window, kWindowProperty);
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT FormWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      MouseButton(message, wParam, lParam);
      return 0;
    case WM_MOUSEMOVE:
      TrackLeave(window_);
      form_->MouseMove(ModelPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    case WM_MOUSELEAVE: {
      trackingLeave_ = false;
      POINT at{};
      ::GetCursorPos(&at);
      PointerAt(at);
      return 0;
    }
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == window_ && LOWORD(lParam) == HTCLIENT &&
          SetPointerShape())
        return TRUE;
      break;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      const KeyEvent key = ModelKey(wParam, lParam, message == WM_KEYDOWN);
      if (message == WM_KEYDOWN ? form_->KeyDown(key) : form_->KeyUp(key)) return 0;
      break;
    }
    // F10 and keys with Alt come as the system's: the window's own among them (Shift+F10) go to
    // the window; Alt+F4 and the rest to the system. Alt+Space comes back as the system menu's
    // command (below), from the field's editor too.
    case WM_SYSKEYDOWN:
      if (wParam != VK_SPACE && form_->WindowKey(ModelKey(wParam, lParam, true))) return 0;
      break;
    case WM_CHAR:
      return 0;  // the window types nothing
    case WM_ACTIVATE: {
      const bool active = LOWORD(wParam) != WA_INACTIVE;
      form_->WindowActivated(active);
      if (active && !HIWORD(wParam)) {
        const NativeEditor* editor = EditorOf(focusTarget_);
        ::SetFocus(editor ? editor->Handle() : window_);
        return 0;
      }
      break;
    }
    case WM_ACTIVATEAPP:
      form_->ApplicationActivated(wParam != FALSE);
      return 0;
    case WM_SETFOCUS:
      if (const NativeEditor* editor = EditorOf(focusTarget_);
          editor && ::IsWindowVisible(editor->Handle())) {
        ::SetFocus(editor->Handle());
        return 0;
      }
      SyncFocus(true);
      if (focusTarget_) Announce(EVENT_OBJECT_FOCUS, *focusTarget_);
      return 0;
    case WM_KILLFOCUS:
      SyncFocus(Owns(reinterpret_cast<HWND>(wParam)));
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (const NativeEditor* editor = EditorOf(reinterpret_cast<HWND>(lParam)))
        return editor->Colours(reinterpret_cast<HDC>(wParam));
      break;
    case WM_COMMAND:
      if (HIWORD(wParam) == EN_CHANGE) {
        if (NativeEditor* editor = EditorOf(reinterpret_cast<HWND>(lParam))) editor->Edited();
        return 0;
      }
      break;
    case WM_CLOSE:
      if (onClose_) onClose_();
      return 0;
    case WM_DROPFILES: {
      const auto drop = reinterpret_cast<HDROP>(wParam);
      std::vector<std::string> paths;
      const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        std::wstring path(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(::DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(ModelText(path));
      }
      ::DragFinish(drop);
      if (onDrop_) onDrop_(paths);
      return 0;
    }
    case WM_GETOBJECT:
      if (static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT))
        if (const LRESULT answer = AnswerAccessibleObject(window_, nullptr, wParam)) return answer;
      break;
    // The items of the window's menu, which the window owns while it is open.
    case WM_MEASUREITEM:
      if (MeasureWindowMenuItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) return TRUE;
      break;
    case WM_DRAWITEM:
      if (DrawWindowMenuItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
      break;
    case WM_MENUCHAR:
      if (const auto answer = AnswerWindowMenuChar(reinterpret_cast<HMENU>(lParam), LOWORD(wParam)))
        return *answer;
      break;
    case kClickMessage: {
      const auto& controls = form_->Controls();
      if (wParam >= 1 && wParam <= controls.size()) controls[wParam - 1]->Click();
      return 0;
    }
    // Moved to a screen of another DPI: the size Windows suggests, everything drawn anew.
    case WM_DPICHANGED: {
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      ::SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      ApplyScale(HIWORD(wParam));
      return 0;
    }
    case WM_SYSCOMMAND:
      // The window has no menu bar: Alt alone opens nothing (Alt+Space still opens the system
      // menu).
      if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0) return 0;
      // Alt+Space from the field's editor: the window's menu, where the system menu would be.
      if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == ' ' &&
          form_->WindowKey({.key = Key::Space, .otherModifiers = true, .alt = true}))
        return 0;
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, wParam, lParam);
}

// Double-buffered: the form paints the whole client area into a bitmap, and the part that needs
// it goes to the screen in one piece.
void FormWindow::Paint() {
  PAINTSTRUCT paint{};
  const HDC screen = ::BeginPaint(window_, &paint);
  RECT client{};
  ::GetClientRect(window_, &client);
  const HDC memory = ::CreateCompatibleDC(screen);
  const HBITMAP surface = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
  if (memory && surface) {
    const HGDIOBJ old = ::SelectObject(memory, surface);
    GdiCanvas canvas(memory, scale_);
    form_->Paint(canvas);
    const RECT& dirty = paint.rcPaint;
    ::BitBlt(screen, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top,
             memory, dirty.left, dirty.top, SRCCOPY);
    ::SelectObject(memory, old);
  }
  if (surface) ::DeleteObject(surface);
  if (memory) ::DeleteDC(memory);
  ::EndPaint(window_, &paint);
}

// The pressed control keeps the mouse while any button is held; the capture ends before the
// release reaches the form, whose handler may run a whole sort.
void FormWindow::MouseButton(UINT message, WPARAM wParam, LPARAM lParam) {
  const Point at = ModelPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  ordalo::MouseButton button = ordalo::MouseButton::Left;
  if (message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK || message == WM_RBUTTONUP)
    button = ordalo::MouseButton::Right;
  else if (message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK || message == WM_MBUTTONUP)
    button = ordalo::MouseButton::Middle;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      ::SetCapture(window_);
      form_->MouseDown(button, at);
      break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      ::SetCapture(window_);
      form_->MouseDoubleClick(button, at);
      break;
    default:
      if ((wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) ::ReleaseCapture();
      form_->MouseUp(button, at);
      break;
  }
}

void FormWindow::PointerAt(POINT screen) {
  if (!window_) return;
  POINT client = screen;
  ::ScreenToClient(window_, &client);
  RECT area{};
  ::GetClientRect(window_, &area);
  const HWND under = ::WindowFromPoint(screen);
  if (::PtInRect(&area, client) && (under == window_ || ::IsChild(window_, under)))
    form_->MouseMove(ModelPoint(client.x, client.y));
  else
    form_->MouseLeave();
}

void FormWindow::TrackLeave(HWND window) {
  if (window == window_) {
    if (trackingLeave_) return;
    trackingLeave_ = true;
  }
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = window;
  ::TrackMouseEvent(&track);
}

// A hand over a link, the arrow elsewhere.
bool FormWindow::SetPointerShape() {
  POINT at{};
  ::GetCursorPos(&at);
  ::ScreenToClient(window_, &at);
  const auto* label = dynamic_cast<const Label*>(form_->ControlAt(ModelPoint(at.x, at.y)));
  ::SetCursor(::LoadCursorW(nullptr, label && label->HandPointer() ? IDC_HAND : IDC_ARROW));
  return true;
}

bool FormWindow::Owns(HWND focus) const {
  return focus && window_ && (focus == window_ || ::IsChild(window_, focus));
}

void FormWindow::SyncFocus(bool windowHasFocus) {
  if (focusTarget_) focusTarget_->SetFocused(windowHasFocus);
}

void FormWindow::EditorFocused(NativeEditor& editor) {
  if (focusTarget_ != &editor.Control()) form_->MoveFocus(&editor.Control());
  SyncFocus(true);
}

NativeEditor* FormWindow::EditorOf(const Control* control) const {
  for (NativeEditor* editor : editors_)
    if (&editor->Control() == control) return editor;
  return nullptr;
}

NativeEditor* FormWindow::EditorOf(HWND window) const {
  for (NativeEditor* editor : editors_)
    if (editor->Handle() == window) return editor;
  return nullptr;
}

}  // namespace ordalo
