// SPDX-License-Identifier: MIT
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/win32/WindowPeer.h"

#include <commctrl.h>
#include <cstring>

// The peers of the controls that are plain windows on the platform: the form, the panel
// and the progress bar.
namespace platform::ui::win32 {
namespace {

// A window's icon from a picture, its transparency kept.
HICON IconOf(const TBitmap& picture) {
    // Only a non-empty 32-bit picture becomes an icon. Any other picture gives null, and the
    // form's Apply then sends that null as both of its icons.
    if (picture.Empty() || picture.PixelFormat() != TPixelFormat::pf32bit) {
        return nullptr;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.Width();
    // A negative height makes the DIB top-down, so row y of the section is ScanLine(y) and the
    // rows are copied in order.
    info.bmiHeader.biHeight = -picture.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP color = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (color == nullptr) {
        return nullptr;
    }
    // Each row is Width()*4 bytes long and lands at offset y*Width()*4. For example, row 3 of a
    // 16-pixel-wide picture starts at byte 192. A 32-bit row is always a multiple of four bytes,
    // so the DIB adds no padding between rows.
    for (int y = 0; y < picture.Height(); ++y) {
        std::memcpy(static_cast<std::uint8_t*>(bits) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width()) * 4,
                    picture.ScanLine(y), static_cast<std::size_t>(picture.Width()) * 4);
    }
    // CreateIconIndirect copies both bitmaps into the icon, so they are deleted straight after the
    // call.
    HBITMAP mask = CreateBitmap(picture.Width(), picture.Height(), 1, 1, nullptr);
    ICONINFO icon{TRUE, 0, 0, mask, color};
    HICON made = CreateIconIndirect(&icon);
    DeleteObject(mask);
    DeleteObject(color);
    return made;
}

class FormPeer : public Peer<TFormPeer> {
public:
    // Create must come before ApplyAll, because every Apply works on Handle(). The style from
    // StyleOf is given at creation, and ApplyBorder keeps it in step afterwards.
    explicit FormPeer(TForm& form) : Peer(form), form_(form) {
        Create(nullptr, StyleOf(form), 0);
        ApplyAll();
    }
    ~FormPeer() override {
        if (icon_ != nullptr) {
            DestroyIcon(icon_);
        }
    }

    // Closing goes through WM_CLOSE, so a close asked for by the program and one made by the user
    // both pass CloseQuery in Message.
    void Close() override { SendMessageW(Handle(), WM_CLOSE, 0, 0); }

protected:
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        // close starts true only when the control is gone, since Tell then skips the query. While
        // the control is there, CloseQuery decides, and false leaves the window up. On a close,
        // the form hears DoClose and loses its visibility before the window hides. Returning 0
        // keeps DefWindowProc from destroying the window, so the peer keeps its handle.
        case WM_CLOSE: {
            bool close = !Linked();
            Tell([&](TControl&) { close = form_.CloseQuery(); });
            if (!close) {
                return 0;
            }
            Tell([&](TControl&) {
                form_.DoClose();
                form_.VisibleChangedByPlatform(false);
            });
            ShowWindow(Handle(), SW_HIDE);
            WindowClosed();
            return 0;
        }
        // Returning 1 tells Windows the background is erased, here with the control's own brush.
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(Handle(), &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, BackgroundBrush());
            return 1;
        }
        default:
            return Default(message, wParam, lParam);
        }
    }

    // Bounds and Border both go through ApplyBorder, because the window's size depends on its
    // frame. AccessibleName is ignored, and every other property goes to the shared Apply.
    void Apply(TProperty what) override {
        switch (what) {
        case TProperty::Caption:
            SetWindowTextW(Handle(), Widen(form_.Caption()).c_str());
            break;
        case TProperty::Bounds:
        case TProperty::Border:
            ApplyBorder();
            break;
        case TProperty::Icon:
            // The new icon is set before the old one is destroyed, so the window never holds a
            // freed icon. The peer owns the last icon and its destructor frees it. A form without
            // an icon keeps whatever icon the window has.
            if (form_.Icon()) {
                HICON made = IconOf(*form_.Icon());
                SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made));
                SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made));
                if (icon_ != nullptr) {
                    DestroyIcon(icon_);
                }
                icon_ = made;
            }
            break;
        case TProperty::Visible:
            ApplyVisible();
            break;
        case TProperty::AccessibleName:
            break;
        default:
            Peer::Apply(what);
            break;
        }
    }

private:
    // WS_CAPTION and WS_CLIPCHILDREN are always set. The maximize box needs a sizeable border: a
    // bsSizeable form with biMaximize gets WS_THICKFRAME|WS_MAXIMIZEBOX, while any other border
    // style drops both.
    static DWORD StyleOf(const TForm& form) {
        DWORD style = WS_CAPTION | WS_CLIPCHILDREN;
        unsigned icons = form.BorderIcons();
        if ((icons & biSystemMenu) != 0) {
            style |= WS_SYSMENU;
        }
        if ((icons & biMinimize) != 0) {
            style |= WS_MINIMIZEBOX;
        }
        if (form.BorderStyle() == TBorderStyle::bsSizeable) {
            style |= WS_THICKFRAME;
            if ((icons & biMaximize) != 0) {
                style |= WS_MAXIMIZEBOX;
            }
        }
        return style;
    }

    // The form's bounds are its client area: the frame is added around it.
    void ApplyBorder() {
        // WS_VISIBLE is carried over from the current style, so restyling never shows or hides the
        // window. SWP_FRAMECHANGED below makes Windows apply the new frame.
        LONG style = GetWindowLongW(Handle(), GWL_STYLE);
        LONG wanted = static_cast<LONG>((static_cast<DWORD>(style) & WS_VISIBLE) | StyleOf(form_));
        if (style != wanted) {
            SetWindowLongW(Handle(), GWL_STYLE, wanted);
        }
        // AdjustWindowRectEx grows the client rectangle outwards. With 8-pixel borders and a
        // 23-pixel caption, a 400x300 client becomes {-8,-31,408,308}: a 416x339 window placed at
        // Left-8, Top-31.
        RECT frame{0, 0, form_.Width(), form_.Height()};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(wanted), FALSE,
                           static_cast<DWORD>(GetWindowLongW(Handle(), GWL_EXSTYLE)));
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
        int left = form_.Left() + frame.left;
        int top = form_.Top() + frame.top;
        // Only a poDesigned form is moved to its Left and Top. Any other form keeps its place, and
        // poScreenCenter is centred on its first show.
        if (form_.Position() != TPosition::poDesigned) {
            flags |= SWP_NOMOVE;
        }
        SetWindowPos(Handle(), nullptr, left, top, frame.right - frame.left,
                     frame.bottom - frame.top, flags);
    }

    void ApplyVisible() {
        if (!form_.Visible()) {
            ShowWindow(Handle(), SW_HIDE);
            return;
        }
        // Centring happens only on the first show, so a form the user has moved keeps its place
        // when shown again. placed_ is set even when nothing is centred.
        if (!placed_) {
            placed_ = true;
            if (form_.Position() == TPosition::poScreenCenter) {
                CentreOnScreen();
            }
        }
        // DoShow fires only on a change from hidden to shown, never again while the form stays
        // visible.
        bool wasShown = IsWindowVisible(Handle()) != FALSE;
        ShowWindow(Handle(), SW_SHOW);
        if (!wasShown) {
            Tell([&](TControl&) { form_.DoShow(); });
        }
    }

    // The whole frame centred on the screen's area for windows.
    void CentreOnScreen() {
        // The work area leaves out the taskbar, and GetWindowRect measures the whole frame. For
        // example, a 416x339 window in a 1920x1040 work area goes to (752, 350).
        RECT area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        RECT frame{};
        GetWindowRect(Handle(), &frame);
        int width = frame.right - frame.left;
        int height = frame.bottom - frame.top;
        SetWindowPos(Handle(), nullptr, area.left + (area.right - area.left - width) / 2,
                     area.top + (area.bottom - area.top - height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    TForm& form_;
    HICON icon_ = nullptr;
    bool placed_ = false;
};

class PanelPeer : public Peer<TControlPeer> {
public:
    explicit PanelPeer(TPanel& panel) : Peer(panel) {
        // WS_EX_CONTROLPARENT lets dialog keyboard navigation reach the panel's children.
        // WS_CLIPCHILDREN keeps the background fill off them.
        Create(nullptr, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
        ApplyAll();
    }

protected:
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ERASEBKGND) {
            RECT client{};
            GetClientRect(Handle(), &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, BackgroundBrush());
            return 1;
        }
        return Default(message, wParam, lParam);
    }
};

void InitCommonControls() {
    // The function-local static makes InitCommonControlsEx run once per process, before the first
    // progress bar is created. Its result is never checked.
    static const bool done = [] {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)done;
}

class ProgressBarPeer : public Peer<TControlPeer> {
public:
    explicit ProgressBarPeer(TProgressBar& bar) : Peer(bar), bar_(bar) {
        InitCommonControls();
        Create(PROGRESS_CLASSW, 0, 0);
        ApplyAll();
    }

protected:
    void Apply(TProperty what) override {
        // Switching to or from marquee after creation needs both the style bit and PBM_SETMARQUEE;
        // the 30 is the animation interval in milliseconds. Both branches reset the range to
        // 0..100.
        if (what == TProperty::Style) {
            // No end known: the bar just moves.
            bool marquee = bar_.Style() == TProgressBarStyle::pbstMarquee;
            LONG style = GetWindowLongW(Handle(), GWL_STYLE);
            style = marquee ? (style | PBS_MARQUEE) : (style & ~PBS_MARQUEE);
            SetWindowLongW(Handle(), GWL_STYLE, style);
            SendMessageW(Handle(), PBM_SETMARQUEE, marquee ? TRUE : FALSE, 30);
            SendMessageW(Handle(), PBM_SETRANGE32, 0, 100);
            return;
        }
        Peer::Apply(what);
    }

private:
    TProgressBar& bar_;
};

} // namespace
} // namespace platform::ui::win32

namespace platform::ui::backend {

// Each factory returns a peer whose constructor has already made its window and applied the
// control's whole state.
std::unique_ptr<TFormPeer> NewFormPeer(TForm& form) {
    return std::make_unique<win32::FormPeer>(form);
}

std::unique_ptr<TControlPeer> NewPanelPeer(TPanel& panel) {
    return std::make_unique<win32::PanelPeer>(panel);
}

std::unique_ptr<TControlPeer> NewProgressBarPeer(TProgressBar& bar) {
    return std::make_unique<win32::ProgressBarPeer>(bar);
}

} // namespace platform::ui::backend
