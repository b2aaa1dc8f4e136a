// SPDX-License-Identifier: MIT
#include "platform/ui/win32/WindowPeer.h"

#include "platform/Result.h"
#include "platform/ui/Screen.h"

#include <commctrl.h>
#include <exception>
#include <windowsx.h>

namespace platform::ui::win32 {

// Every window of this backend carries its peer under this property. Of reads it, so any window
// without the property counts as foreign.
constexpr wchar_t kPeerProperty[] = L"Vantorel.Peer";
constexpr wchar_t kControlClass[] = L"VantorelControl";

// Window procedure of the backend's own class. WM_NCCREATE is the first message that carries the
// `this` passed to CreateWindowExW in lpCreateParams. The property is set at that point, so every
// later message finds the peer; any message that comes before it goes to DefWindowProcW.
LRESULT CALLBACK ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetPropW(window, kPeerProperty, create->lpCreateParams);
        // The messages of the creation already come here, before CreateWindowEx returns.
        static_cast<WindowPeer*>(create->lpCreateParams)->window_ = window;
    }
    if (WindowPeer* peer = WindowPeer::Of(window)) {
        return peer->Dispatch(message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Used for system classes such as EDIT, with the peer passed as reference data. The check against
// window_ keeps messages away from a peer whose window has been detached.
LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR data) {
    auto* peer = reinterpret_cast<WindowPeer*>(data);
    if (peer != nullptr && peer->window_ == window) {
        return peer->Dispatch(message, wParam, lParam);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

namespace {

// Registers the class once per process. The result is not checked here: if registration fails,
// CreateWindowExW fails too and Create throws.
void RegisterControlClass() {
    static const bool registered = [] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        // No CS_DBLCLKS: a quick second click on a label-button is a click of its own.
        type.style = 0;
        type.lpfnWndProc = ControlWindowProc;
        type.hInstance = GetModuleHandleW(nullptr);
        type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        type.lpszClassName = kControlClass;
        // The program's own icon, where the executable has one.
        type.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
        return RegisterClassExW(&type) != 0;
    }();
    (void)registered;
}

} // namespace

WindowPeer* WindowPeer::Of(HWND window) {
    return window != nullptr ? static_cast<WindowPeer*>(GetPropW(window, kPeerProperty)) : nullptr;
}

// The steps run in this order for a reason. With control_ cleared, messages that arrive during
// destruction reach no control. Removing the subclass and the property before DestroyWindow sends
// the destroy messages to the class's own procedure rather than to this peer.
WindowPeer::~WindowPeer() {
    control_ = nullptr; // what the window still reports while it goes is for nobody
    if (window_ != nullptr) {
        if (subclassed_) {
            RemoveWindowSubclass(window_, SubclassProc, 1);
        }
        RemovePropW(window_, kPeerProperty);
        DestroyWindow(window_);
    }
    if (brush_ != nullptr) {
        DeleteObject(brush_);
    }
}

// The window is made at 0,0 with zero size; Apply(Bounds) places it later. For a system class, the
// property and the subclass are attached only after creation, so this peer never sees that class's
// creation messages.
void WindowPeer::Create(const wchar_t* className, DWORD style, DWORD exStyle) {
    HWND parent = ParentWindowOf(owner_);
    if (parent != nullptr) {
        style |= WS_CHILD | WS_CLIPSIBLINGS;
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (className == nullptr) {
        RegisterControlClass();
        window_ = CreateWindowExW(exStyle, kControlClass, L"", style, 0, 0, 0, 0, parent, nullptr,
                                  instance, this);
    } else {
        window_ = CreateWindowExW(exStyle, className, L"", style, 0, 0, 0, 0, parent, nullptr,
                                  instance, nullptr);
        if (window_ != nullptr) {
            SetPropW(window_, kPeerProperty, this);
            SetWindowSubclass(window_, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
            subclassed_ = true;
        }
    }
    if (window_ == nullptr) {
        throw EOSError(platform::LastError("CreateWindowEx").Text());
    }
    if (parent != nullptr) {
        // Controls made later lie in front of those made before them.
        SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// A subclassed system control has to go through DefSubclassProc to reach its own class procedure;
// DefWindowProcW would skip that procedure's behaviour, such as an EDIT's typing.
LRESULT WindowPeer::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return subclassed_ ? DefSubclassProc(window_, message, wParam, lParam)
                       : DefWindowProcW(window_, message, wParam, lParam);
}

// No exception may cross into the system's message code. Anything thrown is rethrown inside Guard
// for reporting, and the message returns 0. Shared runs first, and a true result from it is final
// and skips Message.
LRESULT WindowPeer::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    try {
        LRESULT result = 0;
        if (Shared(message, wParam, lParam, result)) {
            return result;
        }
        return Message(message, wParam, lParam);
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        Guard([&] { std::rethrow_exception(error); });
        return 0;
    }
}

LRESULT WindowPeer::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    return Default(message, wParam, lParam);
}

bool WindowPeer::Reflected(UINT, WPARAM, LPARAM, LRESULT&) {
    return false;
}

bool WindowPeer::Shared(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    // Hover tracking is requested once per entry; it produces a single WM_MOUSELEAVE, which resets
    // hovering_. Returning false still lets Message see the move.
    case WM_MOUSEMOVE:
        if (!hovering_) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window_, 0};
            if (TrackMouseEvent(&track)) {
                hovering_ = true;
                Tell([](TControl& c) { c.MouseEnter(); });
            }
        }
        return false;
    case WM_MOUSELEAVE:
        hovering_ = false;
        Tell([](TControl& c) { c.MouseLeave(); });
        result = Default(message, wParam, lParam);
        return true;
    case WM_CONTEXTMENU: {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // An lParam of -1 marks a request from the keyboard, which carries no pointer position.
        if (lParam == -1) { // from the keyboard: at the window's top left corner
            at = {0, 0};
            ClientToScreen(window_, &at);
        }
        bool taken = false;
        Tell([&](TControl& c) { taken = c.ContextPopup({at.x, at.y}); });
        if (taken) {
            result = 0;
        } else if (HWND parent = GetParent(window_);
                   parent != nullptr && (GetWindowLongW(window_, GWL_STYLE) & WS_CHILD) != 0) {
            // On to the parent, as a child without a menu of its own does; a system class
            // would show its own menu instead.
            result = SendMessageW(parent, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(parent), lParam);
        } else {
            result = 0;
        }
        return true;
    }
    case WM_SETCURSOR:
        // wParam is the window under the pointer. A child's request also bubbles up to its parent
        // with the child's handle, so only the window itself answers, and only over its client
        // area. A screen-wide cursor overrides the control's own; a null shape falls through to
        // the class cursor.
        if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == window_) {
            HCURSOR shape =
                CursorFor(ScreenCursor() != crDefault ? ScreenCursor() : owner_.Cursor());
            if (shape != nullptr) {
                SetCursor(shape);
                result = TRUE;
                return true;
            }
        }
        return false;
    case WM_COMMAND:
        // Menus and accelerators send lParam 0. A control's notification names the control in
        // lParam and is handed back to that control's peer, so each control handles its own
        // notifications.
        if (lParam != 0) {
            if (WindowPeer* child = Of(reinterpret_cast<HWND>(lParam))) {
                return child->Reflected(message, wParam, lParam, result);
            }
        }
        return false;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        if (WindowPeer* child = Of(reinterpret_cast<HWND>(lParam))) {
            return child->Reflected(message, wParam, lParam, result);
        }
        return false;
    case WM_DRAWITEM:
        // For WM_DRAWITEM, lParam points to a DRAWITEMSTRUCT, and hwndItem is the owner-drawn
        // control.
        if (WindowPeer* child = Of(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem)) {
            return child->Reflected(message, wParam, lParam, result);
        }
        return false;
    default:
        return false;
    }
}

// A peer has one brush at a time; a new one is made only when the colour changes. The brush is
// returned as a WM_CTLCOLOR* result, so callers must not delete it. It stays valid until the next
// colour change or until the peer goes.
HBRUSH WindowPeer::BackgroundBrush() {
    COLORREF color = ToColorRef(owner_.Color() == clNone ? clBtnFace : owner_.Color());
    if (brush_ == nullptr || brushColor_ != color) {
        if (brush_ != nullptr) {
            DeleteObject(brush_);
        }
        brush_ = CreateSolidBrush(color);
        brushColor_ = color;
    }
    return brush_;
}

void WindowPeer::Apply(TProperty what) {
    switch (what) {
    case TProperty::Bounds:
        SetWindowPos(window_, nullptr, owner_.Left(), owner_.Top(), owner_.Width(), owner_.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case TProperty::Visible:
        // SW_SHOWNA shows the window without activating it, so focus stays where it was.
        ShowWindow(window_, owner_.Visible() ? SW_SHOWNA : SW_HIDE);
        break;
    case TProperty::Enabled:
        EnableWindow(window_, owner_.Enabled() ? TRUE : FALSE);
        break;
    case TProperty::Font:
        SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(owner_.Font())),
                     FALSE);
        InvalidateRect(window_, nullptr, TRUE);
        break;
    case TProperty::Color:
        InvalidateRect(window_, nullptr, TRUE);
        break;
    case TProperty::TabStop:
        if (auto* windowed = dynamic_cast<const TWinControl*>(&owner_)) {
            LONG style = GetWindowLongW(window_, GWL_STYLE);
            style = windowed->TabStop() ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
            SetWindowLongW(window_, GWL_STYLE, style);
        }
        break;
    case TProperty::Caption:
    case TProperty::AccessibleName: {
        // What a screen reader reads of a window it knows nothing else of.
        const std::string& name =
            owner_.AccessibleName().empty() ? owner_.Caption() : owner_.AccessibleName();
        // Only a child window takes the name as its text; a top-level window's title is not
        // changed here.
        if (GetWindowLongW(window_, GWL_STYLE) & WS_CHILD) {
            SetWindowTextW(window_, Widen(name).c_str());
        }
        InvalidateRect(window_, nullptr, TRUE);
        break;
    }
    // Nothing to do at this level. The cursor, for one, is read fresh at every WM_SETCURSOR.
    case TProperty::Name:
    case TProperty::Cursor:
    case TProperty::Border:
    case TProperty::Icon:
    case TProperty::Style:
        break;
    }
}

void WindowPeer::ApplyAll() {
    // Visible is not in this list; it is handled below, after Bounds has placed the window, so a
    // child never shows at the zero size it was made with.
    for (TProperty what :
         {TProperty::Name, TProperty::Font, TProperty::Color, TProperty::Cursor,
          TProperty::AccessibleName, TProperty::TabStop, TProperty::Enabled, TProperty::Caption,
          TProperty::Border, TProperty::Icon, TProperty::Style, TProperty::Bounds}) {
        Apply(what);
    }
    // A control with a parent shows with it; a window waits to be shown.
    if (GetParent(window_) != nullptr && (GetWindowLongW(window_, GWL_STYLE) & WS_CHILD) != 0 &&
        owner_.Visible()) {
        ShowWindow(window_, SW_SHOWNA);
    }
}

// Null when the control has no parent or its parent has no window; Create then makes a top-level
// window.
HWND ParentWindowOf(const TControl& control) {
    return control.Parent() != nullptr ? WindowOf(*control.Parent()) : nullptr;
}

HCURSOR CursorFor(TCursor cursor) {
    LPCWSTR shape = nullptr;
    switch (cursor) {
    case crHandPoint:
        shape = MAKEINTRESOURCEW(32649); // IDC_HAND
        break;
    case crIBeam:
        shape = MAKEINTRESOURCEW(32513); // IDC_IBEAM
        break;
    case crHourGlass:
        shape = MAKEINTRESOURCEW(32514); // IDC_WAIT
        break;
    case crArrow:
        shape = MAKEINTRESOURCEW(32512); // IDC_ARROW
        break;
    default:
        // Null makes WM_SETCURSOR fall back to the class's arrow. SetScreenCursor reacts to null
        // by nudging the pointer so that each window applies its own cursor again.
        return nullptr; // the window class's own
    }
    return LoadCursorW(nullptr, shape);
}

} // namespace platform::ui::win32
