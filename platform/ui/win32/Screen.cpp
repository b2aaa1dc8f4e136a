// SPDX-License-Identifier: MIT
#include "platform/ui/Screen.h"

#include "platform/ui/win32/WindowPeer.h"

namespace platform::ui {
namespace {

TCursor& Shown() {
    static TCursor shown = crDefault;
    return shown;
}

} // namespace

// The windows of this backend ask for it at every WM_SETCURSOR.
void SetScreenCursor(TCursor cursor) {
    if (cursor == Shown()) {
        return;
    }
    Shown() = cursor;
    if (HCURSOR shape = win32::CursorFor(cursor)) {
        SetCursor(shape);
    } else {
        // Each window sets its own pointer again at the next WM_SETCURSOR: ask for one now.
        POINT at{};
        if (GetCursorPos(&at)) {
            SetCursorPos(at.x, at.y);
        }
    }
}

TCursor ScreenCursor() {
    return Shown();
}

int ScreenColorDepth() {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return 24;
    }
    int depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    return depth > 0 ? depth : 24;
}

TRect ScreenWorkArea() {
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
        return {0, 0, 640, 480};
    }
    return {area.left, area.top, area.right, area.bottom};
}

} // namespace platform::ui
