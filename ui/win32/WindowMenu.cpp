// SPDX-License-Identifier: MIT
#include "WindowMenu.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "ApiText.h"
#include "GdiCanvas.h"

namespace ordalo {

namespace {

// The look of the Linux menu, in pixels of a 96-dpi screen: an entry 18 high, its caption 26
// from the left (the column of the tick before it), its shortcut 20 from the right and at
// least 16 after the caption; a separator two lines, grey over white, inset 2 and 3.
constexpr int kItemHeight = 18;
constexpr int kItemPadding = 1;  // at least, above and below a caption in a larger font
constexpr int kCaptionLeft = 26;
constexpr int kShortcutGap = 16;
constexpr int kRightMargin = 20;
constexpr int kSeparatorHeight = 2;
constexpr int kSeparatorLeft = 2;
constexpr int kSeparatorRight = 3;
constexpr Color kSeparatorShadow = 0x979797;
constexpr Color kGreyedText = kInactiveText;

using ItemLook = WindowMenuItem;

int Device(int at, double scale) {
  return ToDevice(at, scale);
}

const ItemLook* LookOf(ULONG_PTR data, UINT type) {
  return type == ODT_MENU && data ? reinterpret_cast<const ItemLook*>(data) : nullptr;
}

// A memory device context with a font selected, for measuring without a window.
class MeasuringDc {
 public:
  explicit MeasuringDc(HFONT font) : dc_(::CreateCompatibleDC(nullptr)) {
    old_ = ::SelectObject(dc_, font);
  }
  ~MeasuringDc() {
    ::SelectObject(dc_, old_);
    ::DeleteDC(dc_);
  }
  MeasuringDc(const MeasuringDc&) = delete;
  MeasuringDc& operator=(const MeasuringDc&) = delete;

  // The width of `text` as DrawTextW sets it; `prefix`: "&" marks a letter and takes no room.
  int Width(const std::wstring& text, bool prefix) const {
    RECT box{0, 0, 0, 0};
    ::DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &box,
                DT_SINGLELINE | DT_CALCRECT | (prefix ? 0 : DT_NOPREFIX));
    return box.right - box.left;
  }
  int Height() const {
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc_, &metrics);
    return metrics.tmHeight;
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// The letter after the single "&" of `caption`, or 0.
wchar_t Mnemonic(const std::wstring& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != L'&') continue;
    if (caption[i + 1] != L'&') return caption[i + 1];
    ++i;
  }
  return 0;
}

wchar_t Upper(wchar_t letter) {
  return static_cast<wchar_t>(reinterpret_cast<ULONG_PTR>(
      ::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(letter)))));
}

// The menu's own window gets a black line round it, as the Linux one has, over the frame the
// system draws: its window procedure is wrapped while the menu is open.
thread_local WNDPROC menuProcedure = nullptr;
thread_local double frameScale = 1.0;

void PaintMenuFrame(HWND window, HDC dc) {
  RECT bounds{};
  ::GetWindowRect(window, &bounds);
  ::OffsetRect(&bounds, -bounds.left, -bounds.top);
  const HBRUSH black = ::CreateSolidBrush(GdiColor(kBlack));
  for (int i = 0; i < std::max(1, Device(1, frameScale)); ++i) {
    ::FrameRect(dc, &bounds, black);
    ::InflateRect(&bounds, -1, -1);
  }
  ::DeleteObject(black);
}

LRESULT CALLBACK FramedMenuProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = ::CallWindowProcW(menuProcedure, window, message, wParam, lParam);
  if (message == WM_PAINT || message == WM_NCPAINT) {
    const HDC dc = ::GetWindowDC(window);
    PaintMenuFrame(window, dc);
    ::ReleaseDC(window, dc);
  } else if (message == WM_PRINT && (lParam & PRF_NONCLIENT)) {
    PaintMenuFrame(window, reinterpret_cast<HDC>(wParam));
  }
  return result;
}

bool IsMenuWindow(HWND window) {
  wchar_t name[8] = {};
  return ::GetClassNameW(window, name, 8) && std::wstring_view(name) == L"#32768";
}

// Wraps the procedure of each menu window of this thread at the first message it is sent.
LRESULT CALLBACK WatchForMenuWindow(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const HWND window = reinterpret_cast<const CWPSTRUCT*>(lParam)->hwnd;
    const auto framed = reinterpret_cast<LONG_PTR>(&FramedMenuProcedure);
    if (IsMenuWindow(window) && ::GetWindowLongPtrW(window, GWLP_WNDPROC) != framed) {
      const auto original =
          reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(window, GWLP_WNDPROC, framed));
      if (original) menuProcedure = original;
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

WindowMenu::WindowMenu(const std::vector<MenuEntry>& entries, const Font& font, double scale)
    : menu_(::CreatePopupMenu()),
      background_(::CreateSolidBrush(GdiColor(MainWindow::kColor))),
      scale_(scale) {
  // Each look keeps its place: the items point at them while the menu is open.
  looks_.reserve(entries.size() * 2);
  for (const MenuEntry& entry : entries) {
    commands_.push_back(entry.command);
    looks_.push_back(
        {ApiText(entry.caption), ApiText(entry.shortcut), entry.checked, false, font, scale});
    // A separator before the window's own entries, as Windows draws its system menu.
    if (entry.command == MenuCommand::AllFormats)
      looks_.push_back({{}, {}, false, true, font, scale});
  }
  if (!menu_) return;
  UINT entry = 0;
  for (ItemLook& look : looks_) {
    // The item keeps its text beside the owner's drawing: screen readers name it by it, and its
    // shortcut after the tab.
    std::wstring text = look.caption;
    if (!look.shortcut.empty()) text += L"\t" + look.shortcut;
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID | MIIM_STATE | (look.separator ? 0 : MIIM_STRING);
    item.fType = MFT_OWNERDRAW | (look.separator ? MFT_SEPARATOR : 0);
    item.fState = look.checked ? MFS_CHECKED : MFS_UNCHECKED;
    item.wID = look.separator ? 0 : ++entry;
    item.dwItemData = reinterpret_cast<ULONG_PTR>(&look);
    item.dwTypeData = text.data();
    ::InsertMenuItemW(menu_, ::GetMenuItemCount(menu_), TRUE, &item);
  }
  // The window's grey behind the items, and no column for the system's check marks.
  MENUINFO info{};
  info.cbSize = sizeof info;
  info.fMask = MIM_BACKGROUND | MIM_STYLE;
  info.hbrBack = background_;
  info.dwStyle = MNS_NOCHECK;
  ::SetMenuInfo(menu_, &info);
}

WindowMenu::~WindowMenu() {
  if (menu_) ::DestroyMenu(menu_);
  ::DeleteObject(background_);
}

std::optional<MenuCommand> WindowMenu::Track(HWND owner, POINT screen) {
  if (!menu_) return std::nullopt;
  frameScale = scale_;
  const HHOOK watch =
      ::SetWindowsHookExW(WH_CALLWNDPROC, WatchForMenuWindow, nullptr, ::GetCurrentThreadId());
  const int chosen = static_cast<int>(::TrackPopupMenu(
      menu_, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, screen.x, screen.y, 0, owner, nullptr));
  if (watch) ::UnhookWindowsHookEx(watch);
  if (chosen <= 0 || static_cast<std::size_t>(chosen) > commands_.size()) return std::nullopt;
  return commands_[static_cast<std::size_t>(chosen) - 1];
}

bool MeasureWindowMenuItem(MEASUREITEMSTRUCT& item) {
  const ItemLook* look = LookOf(item.itemData, item.CtlType);
  if (!look) return false;
  if (look->separator) {
    item.itemWidth = 0;
    item.itemHeight = static_cast<UINT>(Device(kSeparatorHeight, look->scale));
    return true;
  }
  const MeasuringDc dc(GdiFont(look->font, look->scale));
  int width = Device(kCaptionLeft, look->scale) + dc.Width(look->caption, true) +
              Device(kRightMargin, look->scale);
  if (!look->shortcut.empty())
    width += Device(kShortcutGap, look->scale) + dc.Width(look->shortcut, false);
  item.itemWidth = static_cast<UINT>(width);
  item.itemHeight = static_cast<UINT>(std::max(
      Device(kItemHeight, look->scale), dc.Height() + 2 * Device(kItemPadding, look->scale)));
  return true;
}

bool DrawWindowMenuItem(const DRAWITEMSTRUCT& item) {
  const ItemLook* look = LookOf(item.itemData, item.CtlType);
  if (!look) return false;
  const HDC dc = item.hDC;
  const int width = item.rcItem.right - item.rcItem.left;
  const int height = item.rcItem.bottom - item.rcItem.top;
  // The item drawn in the window's pixels from its own top-left corner.
  POINT origin{};
  ::SetViewportOrgEx(dc, item.rcItem.left, item.rcItem.top, &origin);
  GdiCanvas canvas(dc, look->scale);
  const int layoutWidth = static_cast<int>(std::lround(width / look->scale));
  const int layoutHeight = static_cast<int>(std::lround(height / look->scale));
  const bool lit = (item.itemState & ODS_SELECTED) != 0;
  canvas.FillRect({0, 0, layoutWidth, layoutHeight}, lit ? kWhite : MainWindow::kColor);
  if (look->separator) {
    const int lineWidth = layoutWidth - kSeparatorLeft - kSeparatorRight;
    canvas.FillRect({kSeparatorLeft, 0, lineWidth, 1}, kSeparatorShadow);
    canvas.FillRect({kSeparatorLeft, 1, lineWidth, 1}, kWhite);
  } else {
    const bool greyed = (item.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const Color textColor = greyed ? kGreyedText : kBlack;
    if (look->checked) {
      // The check box's tick, three pixels thick, in the column before the caption.
      const int x = 9;
      const int y = layoutHeight / 2 - 1;
      for (int i = 0; i < 3; ++i) {
        canvas.Line({x, y + i}, {x + 2, y + 2 + i}, textColor);
        canvas.Line({x + 2, y + 2 + i}, {x + 6, y - 2 + i}, textColor);
      }
    }
    const HGDIOBJ oldFont = ::SelectObject(dc, GdiFont(look->font, look->scale));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(dc, GdiColor(textColor));
    // The letters after "&" underlined unless the system hides them until a key is pressed.
    const UINT flags =
        DT_SINGLELINE | DT_VCENTER | ((item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0);
    RECT text{Device(kCaptionLeft, look->scale), 0, width - Device(kRightMargin, look->scale),
              height};
    ::DrawTextW(dc, look->caption.c_str(), static_cast<int>(look->caption.size()), &text,
                flags | DT_LEFT);
    if (!look->shortcut.empty())
      ::DrawTextW(dc, look->shortcut.c_str(), static_cast<int>(look->shortcut.size()), &text,
                  flags | DT_RIGHT | DT_NOPREFIX);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
  }
  ::SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  return true;
}

std::optional<LRESULT> AnswerWindowMenuChar(HMENU menu, wchar_t letter) {
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_DATA;
    if (!::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item)) continue;
    const ItemLook* look = LookOf(item.dwItemData, (item.fType & MFT_OWNERDRAW) ? ODT_MENU : 0);
    if (!look || look->separator) continue;
    const wchar_t mnemonic = Mnemonic(look->caption);
    if (mnemonic && Upper(mnemonic) == Upper(letter))
      return MAKELRESULT(static_cast<WORD>(i), MNC_EXECUTE);
  }
  return std::nullopt;
}

}  // namespace ordalo
