// SPDX-License-Identifier: MIT
#include "Accessible.h"

#include <oleacc.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "ApiText.h"
#include "FlatButton.h"
#include "FlatText.h"
#include "FlatToggle.h"
#include "FormWindow.h"
#include "Language.h"

namespace ordalo {

namespace {

// Presents a window and its controls to screen readers through IAccessible. AnswerAccessibleObject
// makes a FormAccessible for the window or for one control and passes it on as an LRESULT. The
// object keeps just a window handle and a child id; queries about the window look up its
// FormWindow afresh, and Resolve turns the caller's id into a Control, so an object that outlives
// its window answers with an error. Child ids are positions in the model's Controls() counted from
// 1, with 0 for the object itself, so the order of that list is what readers see.
LONG RoleOf(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::PushButton:
      return ROLE_SYSTEM_PUSHBUTTON;
    case AccessibleRole::CheckBox:
      return ROLE_SYSTEM_CHECKBUTTON;
    case AccessibleRole::RadioButton:
      return ROLE_SYSTEM_RADIOBUTTON;
    case AccessibleRole::Text:
      return ROLE_SYSTEM_TEXT;
    case AccessibleRole::StaticText:
      return ROLE_SYSTEM_STATICTEXT;
    case AccessibleRole::Link:
      return ROLE_SYSTEM_LINK;
    case AccessibleRole::Picture:
      return ROLE_SYSTEM_GRAPHIC;
    case AccessibleRole::ProgressBar:
      return ROLE_SYSTEM_PROGRESSBAR;
    case AccessibleRole::TitleBar:
      return ROLE_SYSTEM_TITLEBAR;
  }
  // With no default in the switch, a compiler can warn of a role without a case; such a value
  // counts as a plain client area.
  return ROLE_SYSTEM_CLIENT;
}

// What the default action does, as Windows names it for the user.
const char* DefaultActionOf(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::PushButton:
    case AccessibleRole::Link:
      return Tr("Drücken");
    case AccessibleRole::CheckBox:
      return Tr("Umschalten");
    case AccessibleRole::RadioButton:
      return Tr("Auswählen");
    // Null marks a role without a default action: get_accDefaultAction then gives no text and
    // accDoDefaultAction refuses.
    default:
      return nullptr;
  }
}

// Hands out a BSTR that the caller must free. Empty text gives a null string and S_FALSE, which
// tells the reader that there is no such value.
HRESULT Text(const std::string& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (text.empty()) return S_FALSE;
  *out = ::SysAllocString(ApiText(text).c_str());
  return *out ? S_OK : E_OUTOFMEMORY;
}

// Roles, states and child ids all go out in this VT_I4 form. It owns no memory, so nobody has to
// clear it.
VARIANT ChildVariant(LONG id) {
  VARIANT variant;
  ::VariantInit(&variant);
  variant.vt = VT_I4;
  variant.lVal = id;
  return variant;
}

// The client area of a window, or one control of it standing alone (a native editor's).
class FormAccessible final : public IAccessible {
 public:
  // `self` is CHILDID_SELF (0) for the window, or a control's id counted from 1; the methods test
  // it as a flag for "stands for one control".
  FormAccessible(HWND window, LONG self) : window_(window), self_(self) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    // One pointer serves all three ids, because IAccessible derives from IDispatch and that from
    // IUnknown. The caller owns the reference added here.
    if (id == IID_IUnknown || id == IID_IDispatch || id == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The result is kept in a local: after the decrement another thread may release the last
    // reference, and references_ must not be read again.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: readers call the interface's own methods; nothing is offered by name.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!Window()) return E_FAIL;
    // A control's parent is the client area it lies in; the client area's parent is the window
    // object around it.
    return ::AccessibleObjectFromWindow(window_, self_ ? OBJID_CLIENT : OBJID_WINDOW, IID_IDispatch,
                                        reinterpret_cast<void**>(parent));
  }
  // An object for one control is a leaf with 0 children. The window counts all controls, showing
  // or not, so that the ids 1 to count match the positions in the list; StateOf marks the ones
  // that do not show.
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (!count) return E_POINTER;
    const FormWindow* window = Window();
    if (!window) return E_FAIL;
    *count = self_ ? 0 : static_cast<LONG>(window->Model()->Controls().size());
    return S_OK;
  }
  // The controls are simple elements of the window, but for a native editor, which has its own.
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const Control* control = nullptr;
    // CHILDID_SELF on the window's object resolves to a null control and is refused as well: the
    // window is not its own child.
    if (!Resolve(child, control) || !control) return E_INVALIDARG;
    if (self_) return S_FALSE;
    if (const HWND editor = Window()->EditorWindow(control))
      return ::AccessibleObjectFromWindow(editor, OBJID_CLIENT, IID_IDispatch,
                                          reinterpret_cast<void**>(out));
    // S_FALSE with a null pointer means that the child has no object of its own; the reader goes
    // on asking this object, with the child's id.
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    const Control* control = nullptr;
    if (!Resolve(child, control)) return E_INVALIDARG;
    // After a successful Resolve a null control means the window itself, so the caption is its
    // name.
    return Text(control ? control->AccessibleName() : Window()->Model()->Caption(), name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    const Control* control = nullptr;
    if (!Resolve(child, control)) return E_INVALIDARG;
    return Text(control ? control->AccessibleValue() : std::string(), value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    const Control* control = nullptr;
    if (!Resolve(child, control)) return E_INVALIDARG;
    // The id is still checked, then empty text makes the answer "none". get_accHelp and
    // get_accKeyboardShortcut rely on this for theirs.
    return Text({}, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    const Control* control = nullptr;
    if (!role) return E_POINTER;
    if (!Resolve(child, control)) return E_INVALIDARG;
    *role = ChildVariant(control ? RoleOf(control->Role()) : ROLE_SYSTEM_CLIENT);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    const Control* control = nullptr;
    if (!state) return E_POINTER;
    if (!Resolve(child, control)) return E_INVALIDARG;
    *state = ChildVariant(StateOf(control));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return get_accDescription(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    return S_FALSE;
  }
  // No caption has an accelerator key.
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return get_accDescription(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    ::VariantInit(focus);
    const FormWindow* window = Window();
    if (!window) return E_FAIL;
    // The variant is still empty here, which with S_FALSE says that the focus is not in this
    // window.
    if (!window->HasFocus()) return S_FALSE;
    const Control* focused = window->Model()->FocusedControl();
    // A control's object can report only itself. The window's object names the focused control by
    // id, or itself when no control has the focus.
    if (self_) {
      if (focused != Own()) return S_FALSE;
      *focus = ChildVariant(CHILDID_SELF);
      return S_OK;
    }
    *focus = ChildVariant(focused ? AccessibleChildId(*window, *focused) : CHILDID_SELF);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    ::VariantInit(selection);
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    const Control* control = nullptr;
    if (!Resolve(child, control)) return E_INVALIDARG;
    const char* name = control ? DefaultActionOf(control->Role()) : nullptr;
    // A std::string must not be built from a null pointer, so a missing action becomes empty text
    // and thus S_FALSE.
    return Text(name ? name : "", action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    const Control* control = nullptr;
    if (!Resolve(child, control)) return E_INVALIDARG;
    // The flags must be exactly SELFLAG_TAKEFOCUS; combined with a selection flag the request is
    // declined. So is one for the window itself or for a control that takes focus neither by Tab
    // nor by click.
    if (flags != SELFLAG_TAKEFOCUS || !control || !(control->TabStop() || control->ClickFocus()))
      return S_FALSE;
    Window()->Model()->MoveFocus(const_cast<Control*>(control));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    const Control* control = nullptr;
    if (!left || !top || !width || !height) return E_POINTER;
    if (!Resolve(child, control)) return E_INVALIDARG;
    // Readers want a size, not the far corner: left 100 and right 180 give a width of 80.
    const RECT place = Window()->ScreenRect(control);
    *left = place.left;
    *top = place.top;
    *width = place.right - place.left;
    *height = place.bottom - place.top;
    return S_OK;
  }
  // Among the window's controls in their order, and into the window from itself.
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    const Control* control = nullptr;
    if (!end) return E_POINTER;
    ::VariantInit(end);
    if (!Resolve(start, control)) return E_INVALIDARG;
    if (self_) return S_FALSE;
    const auto count = static_cast<LONG>(Window()->Model()->Controls().size());
    const LONG from = control ? AccessibleChildId(*Window(), *control) : CHILDID_SELF;
    // Stays 0 when the direction does not suit the starting point, such as NAVDIR_NEXT from the
    // window; the range test below then declines.
    LONG to = 0;
    if (from == CHILDID_SELF && direction == NAVDIR_FIRSTCHILD) to = 1;
    if (from == CHILDID_SELF && direction == NAVDIR_LASTCHILD) to = count;
    if (from != CHILDID_SELF && (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN))
      to = from + 1;
    if (from != CHILDID_SELF && (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP))
      to = from - 1;
    // Stops at both ends without wrapping: with 5 controls, next from 5 gives 6 and previous from
    // 1 gives 0. In a window without controls first gives 1 and last gives 0, both out of range.
    if (to < 1 || to > count) return S_FALSE;
    *end = ChildVariant(to);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
    if (!hit) return E_POINTER;
    ::VariantInit(hit);
    const FormWindow* window = Window();
    if (!window) return E_FAIL;
    const RECT own = window->ScreenRect(Own());
    // Right and bottom lie just outside the rectangle: left 10 and right 20 cover x from 10 to 19.
    if (x < own.left || x >= own.right || y < own.top || y >= own.bottom) return S_FALSE;
    // A point inside the window but over no control is answered with CHILDID_SELF.
    const Control* found = self_ ? nullptr : window->ControlAtScreen({x, y});
    *hit = ChildVariant(found ? AccessibleChildId(*window, *found) : CHILDID_SELF);
    return S_OK;
  }
  // After the reader's call has returned: Start runs a whole sort.
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    const Control* control = nullptr;
    if (!Resolve(child, control)) return E_INVALIDARG;
    // The window itself and roles such as static text have no action to run.
    if (!control || !DefaultActionOf(control->Role())) return DISP_E_MEMBERNOTFOUND;
    Window()->ClickLater(*control);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // Null once the window has gone. Callers test the result, or call this only after Resolve has
  // succeeded, which includes that test.
  FormWindow* Window() const { return FormWindow::FromHandle(window_); }
  // The control this object stands for: none for the window.
  const Control* Own() const {
    const FormWindow* window = Window();
    // Ids count from 1 and the list from 0, so id 3 is Controls()[2]. The id keeps its meaning
    // only while the list keeps its order.
    if (!window || self_ < 1) return nullptr;
    return window->Model()->Controls()[static_cast<std::size_t>(self_ - 1)];
  }
  // The control a child id names (CHILDID_SELF: this object's own); false where the window has
  // gone or the id names nothing.
  bool Resolve(const VARIANT& child, const Control*& control) const {
    const FormWindow* window = Window();
    // Only plain integer ids are understood; any other variant type names nothing.
    if (!window || child.vt != VT_I4) return false;
    if (child.lVal == CHILDID_SELF) {
      // Success with a null control is possible here and means the window, so callers must allow
      // for it.
      control = Own();
      return true;
    }
    const auto& controls = window->Model()->Controls();
    // A control's object has no children, so it accepts no id but CHILDID_SELF.
    if (self_ || child.lVal < 1 || child.lVal > static_cast<LONG>(controls.size())) return false;
    control = controls[static_cast<std::size_t>(child.lVal - 1)];
    return true;
  }
  // Builds the state as a set of bits. Call it only after Resolve has succeeded, as the window is
  // used without a test.
  LONG StateOf(const Control* control) const {
    const FormWindow& window = *Window();
    // The window itself counts as focused only while no control in it has the focus.
    if (!control)
      return STATE_SYSTEM_FOCUSABLE |
             (window.HasFocus() && !window.Model()->FocusedControl() ? STATE_SYSTEM_FOCUSED : 0);
    LONG state = 0;
    if (control->TabStop() || control->ClickFocus()) state |= STATE_SYSTEM_FOCUSABLE;
    // The model's focused control alone is not enough: the window must have the focus too.
    if (control->Focused() && window.HasFocus()) state |= STATE_SYSTEM_FOCUSED;
    if (!window.Model()->Showing(*control)) state |= STATE_SYSTEM_INVISIBLE;
    if (control->Hot()) state |= STATE_SYSTEM_HOTTRACKED;
    // The cast gives null for other kinds of control, so the bit is set only for a toggle that is
    // checked.
    if (const auto* toggle = dynamic_cast<const FlatToggle*>(control); toggle && toggle->Checked())
      state |= STATE_SYSTEM_CHECKED;
    if (const auto* button = dynamic_cast<const FlatButton*>(control); button && button->Down())
      state |= STATE_SYSTEM_PRESSED;
    if (dynamic_cast<const FlatMemo*>(control) || control->Role() == AccessibleRole::ProgressBar)
      state |= STATE_SYSTEM_READONLY;
    if (control->Role() == AccessibleRole::Link) state |= STATE_SYSTEM_LINKED;
    return state;
  }

  std::atomic<ULONG> references_{1};
  HWND window_;
  LONG self_;
};

}  // namespace

// The first control has id 1, as 0 is CHILDID_SELF. The search compares addresses, so `control`
// must be the model's own object. One not in the list gets the count plus 1, with 4 controls 5, an
// id that Resolve rejects.
LONG AccessibleChildId(const FormWindow& window, const Control& control) {
  const auto& controls = window.Model()->Controls();
  return static_cast<LONG>(std::find(controls.begin(), controls.end(), &control) -
                           controls.begin()) +
         1;
}

// Gives 0 when the handle belongs to no FormWindow; a null control asks for the window's own
// object.
LRESULT AnswerAccessibleObject(HWND window, const Control* control, WPARAM flags) {
  const FormWindow* shown = FormWindow::FromHandle(window);
  if (!shown) return 0;
  auto* object =
      new FormAccessible(window, control ? AccessibleChildId(*shown, *control) : CHILDID_SELF);
  // __uuidof, not IID_IAccessible: mingw's oleacc import library makes that name a function's
  // stub, not the interface's id.
  const LRESULT result = ::LresultFromObject(__uuidof(IAccessible), flags, object);
  // Drops the creator's reference from `new`. LresultFromObject holds its own while the reader
  // needs the object; if it failed, this call deletes the object.
  object->Release();
  return result;
}

}  // namespace ordalo
