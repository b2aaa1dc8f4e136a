// SPDX-License-Identifier: MIT
#include "platform/ui/win32/Canvas.h"
#include "platform/ui/win32/WindowPeer.h"

#include <windowsx.h>

// A control without a window on the platform gets a light child window here, so that the
// pointer is routed to it; it paints through the control's Paint, over what lies behind it.
namespace platform::ui::win32 {
namespace {

// Paints, into a context whose origin is `target`'s top left corner, what lies behind the
// control in its parent: the parent's colour, then each control made before it that shows
// there and has no window of its own to paint itself.
void PaintBehind(HDC dc, const TGraphicControl& target) {
    TWinControl* parent = target.Parent();
    if (parent == nullptr) {
        return;
    }
    GdiCanvas canvas(dc);
    canvas.SetBrushColor(parent->Color() == clNone ? clBtnFace : parent->Color());
    canvas.FillRect(target.ClientRect());
    for (TControl* sibling : parent->Controls()) {
        if (sibling == &target) {
            break;
        }
        auto* graphic = dynamic_cast<TGraphicControl*>(sibling);
        if (graphic == nullptr || !graphic->Visible()) {
            continue;
        }
        TRect own = target.BoundsRect();
        TRect other = graphic->BoundsRect();
        if (other.Left >= own.Right || other.Right <= own.Left || other.Top >= own.Bottom ||
            other.Bottom <= own.Top) {
            continue;
        }
        int saved = SaveDC(dc);
        POINT origin{};
        GetViewportOrgEx(dc, &origin);
        SetViewportOrgEx(dc, origin.x + other.Left - own.Left, origin.y + other.Top - own.Top,
                         nullptr);
        IntersectClipRect(dc, 0, 0, other.Width(), other.Height());
        GdiCanvas behind(dc);
        Guard([&] { graphic->Paint(behind); });
        RestoreDC(dc, saved);
    }
}

TMouseButton ButtonOf(UINT message) {
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return TMouseButton::mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return TMouseButton::mbMiddle;
    default:
        return TMouseButton::mbLeft;
    }
}

class GraphicControlPeer : public Peer<TControlPeer> {
public:
    explicit GraphicControlPeer(TGraphicControl& control) : Peer(control), graphic_(control) {
        Create(nullptr, 0, 0);
        ApplyAll();
    }

protected:
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_ERASEBKGND:
            return 1; // the paint covers it all
        case WM_PAINT:
            Paint();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            // The control takes the mouse: the release comes here wherever it happens.
            SetCapture(Handle());
            int x = GET_X_LPARAM(lParam);
            int y = GET_Y_LPARAM(lParam);
            Tell([&](TControl& c) { c.MouseDown(ButtonOf(message), x, y); });
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            if (GetCapture() == Handle()) {
                ReleaseCapture();
            }
            int x = GET_X_LPARAM(lParam);
            int y = GET_Y_LPARAM(lParam);
            Tell([&](TControl& c) { c.MouseUp(ButtonOf(message), x, y); });
            // The right button's release brings WM_CONTEXTMENU.
            return Default(message, wParam, lParam);
        }
        default:
            return Default(message, wParam, lParam);
        }
    }

    void Apply(TProperty what) override {
        if (what == TProperty::Font || what == TProperty::Color) {
            InvalidateRect(Handle(), nullptr, FALSE); // the control paints its own background
            return;
        }
        Peer::Apply(what);
    }

private:
    // Painted off the screen first, so that the background and the text never flicker.
    void Paint() {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        RECT client{};
        GetClientRect(Handle(), &client);
        if (Linked() && client.right > 0 && client.bottom > 0) {
            HDC memory = CreateCompatibleDC(dc);
            HBITMAP buffer = CreateCompatibleBitmap(dc, client.right, client.bottom);
            HGDIOBJ old = SelectObject(memory, buffer);
            PaintBehind(memory, graphic_);
            GdiCanvas canvas(memory);
            Guard([&] { graphic_.Paint(canvas); });
            BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteObject(buffer);
            DeleteDC(memory);
        }
        EndPaint(Handle(), &paint);
    }

    TGraphicControl& graphic_;
};

} // namespace
} // namespace platform::ui::win32

namespace platform::ui::backend {

std::unique_ptr<TControlPeer> NewGraphicControlPeer(TGraphicControl& control) {
    return std::make_unique<win32::GraphicControlPeer>(control);
}

} // namespace platform::ui::backend
