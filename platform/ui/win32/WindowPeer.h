// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/win32/Win32Backend.h"

#include <utility>
#include <windows.h>

namespace platform::ui::win32 {

// What every peer of this backend is: the owner of one window, which reports the pointer,
// the context menu and the cursor to its control and follows the control's shared
// properties. A window of a system class (an edit box, a list) is subclassed for the same.
class WindowPeer {
public:
    explicit WindowPeer(TControl& control) : owner_(control), control_(&control) {}
    virtual ~WindowPeer();
    WindowPeer(const WindowPeer&) = delete;
    WindowPeer& operator=(const WindowPeer&) = delete;

    HWND Handle() const { return window_; }
    TControl* LinkedControl() const { return control_; }

    // Every message of the window; nothing escapes from it.
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    // A notification the parent received about this child window (WM_COMMAND, WM_DRAWITEM,
    // WM_CTLCOLOR*); true when the peer answered it.
    virtual bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // The peer behind a window of this backend; null for any other.
    static WindowPeer* Of(HWND window);

protected:
    // Makes the window: of the backend's own class when className is null, else of that
    // system class, subclassed. A control with a parent goes into the parent's window.
    void Create(const wchar_t* className, DWORD style, DWORD exStyle);
    virtual LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

    // Follows one property of the control; the shared ones here.
    virtual void Apply(TProperty what);
    // The whole state once, when the window is new.
    void ApplyAll();

    TControl& Control() const { return owner_; }
    bool Linked() const { return control_ != nullptr; }

    // Runs a call into the control through the guard, and only while the control is there.
    template <typename F> void Tell(F&& call) {
        if (control_ != nullptr) {
            TControl* control = control_;
            Guard([&] { call(*control); });
        }
    }

    // The brush of the control's background, for the system classes' WM_CTLCOLOR*.
    HBRUSH BackgroundBrush();

private:
    friend LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    friend LRESULT CALLBACK ControlWindowProc(HWND, UINT, WPARAM, LPARAM);
    bool Shared(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    TControl& owner_;
    TControl* control_;
    HWND window_ = nullptr;
    bool subclassed_ = false;
    bool hovering_ = false;
    HBRUSH brush_ = nullptr;
    COLORREF brushColor_ = 0;
};

// A peer of one of the interface's kinds, over one window.
template <typename Interface> class Peer : public Interface, public WindowPeer {
public:
    explicit Peer(TControl& control) : WindowPeer(control) {}

    void Changed(TProperty what) override {
        if (Handle() != nullptr) {
            Apply(what);
        }
    }
    void Invalidate() override {
        if (Handle() != nullptr) {
            InvalidateRect(Handle(), nullptr, TRUE);
        }
    }
};

// A top-level window was closed by the user or the program: the message loop ends when no
// window of the program is left on the screen, as the other platform's does.
void WindowClosed();

// The window a control of this parent goes into; null for a window of its own.
HWND ParentWindowOf(const TControl& control);
// The pointer for a control's setting; the backend's screen cursor when one is set.
HCURSOR CursorFor(TCursor cursor);

} // namespace platform::ui::win32
