// SPDX-License-Identifier: MIT
// The user's input as Windows delivers it to a window: mouse messages at client
// coordinates (with the pointer moved there too, which TrackMouseEvent watches), keys as
// WM_KEYDOWN/WM_CHAR/WM_KEYUP, a paste through the clipboard, and a message pump. Points in
// a control with a window of its own are in its client area.
#include "platform/ui/win32/Win32Backend.h"
#include "support/BmpFile.h"
#include "support/WindowDriver.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <windows.h>

namespace testing_support {
namespace {

using platform::ui::win32::WindowOf;

// The window that takes the input meant for a control, and the point in its client area: a
// control drawn without a window of its own gets its input through its parent's.
std::pair<HWND, POINT> Target(const TControl& control, TPoint at) {
    const TControl* c = &control;
    POINT point{at.X, at.Y};
    while (WindowOf(*c) == nullptr && c->Parent() != nullptr) {
        point.x += c->Left();
        point.y += c->Top();
        c = c->Parent();
    }
    return {WindowOf(*c), point};
}

HWND Window(const TControl& control) {
    return WindowOf(control);
}

LPARAM At(POINT point) {
    return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

// The pointer goes where the input is: the window system and TrackMouseEvent look there.
void PointerTo(HWND window, POINT point) {
    POINT screen = point;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
}

LPARAM KeyData(UINT virtualKey, bool up) {
    auto scan = static_cast<LPARAM>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    LPARAM data = 1 | (scan << 16);
    return up ? data | static_cast<LPARAM>(0xC0000000u) : data;
}

// A key pressed and released over a window, with the character it types, as
// TranslateMessage would make it.
void Key(HWND window, UINT virtualKey, char typed) {
    SendMessageA(window, WM_KEYDOWN, virtualKey, KeyData(virtualKey, false));
    if (typed != 0) {
        SendMessageA(window, WM_CHAR, static_cast<unsigned char>(typed),
                     KeyData(virtualKey, false));
    }
    SendMessageA(window, WM_KEYUP, virtualKey, KeyData(virtualKey, true));
    ProcessEvents();
}

// The popup menu the window opened: read and answered from inside its modal loop, which
// dispatches the thread's timer messages.
struct MenuWatch {
    int pick = -1;
    bool done = false;
    std::vector<std::string> texts;
};
MenuWatch* watching = nullptr;

BOOL CALLBACK FindMenuWindow(HWND window, LPARAM found) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "#32768") == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK AnswerMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND menuWindow = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindMenuWindow, reinterpret_cast<LPARAM>(&menuWindow));
    if (menuWindow == nullptr || watching == nullptr || watching->done) {
        return;
    }
    KillTimer(nullptr, timer);
    watching->done = true;
    auto menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
    int count = GetMenuItemCount(menu);
    int downs = 0;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE;
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &item);
        if ((item.fType & MFT_SEPARATOR) != 0) {
            watching->texts.push_back("-");
            continue;
        }
        char text[256] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        watching->texts.push_back(text);
        downs += i <= watching->pick ? 1 : 0;
    }
    // The arrow keys walk the items that are not separators, starting from none.
    if (watching->pick >= 0 && watching->pick < count) {
        for (int i = 0; i < downs; ++i) {
            PostMessageA(menuWindow, WM_KEYDOWN, VK_DOWN, KeyData(VK_DOWN, false));
        }
        PostMessageA(menuWindow, WM_KEYDOWN, VK_RETURN, KeyData(VK_RETURN, false));
    } else {
        PostMessageA(menuWindow, WM_KEYDOWN, VK_ESCAPE, KeyData(VK_ESCAPE, false));
    }
}

// The area of the window that shows a control, in the window's client coordinates.
std::pair<HWND, RECT> ShownArea(const TControl& control) {
    auto [window, origin] = Target(control, {0, 0});
    RECT area{};
    if (WindowOf(control) != nullptr) {
        GetClientRect(window, &area);
    } else {
        area = {origin.x, origin.y, origin.x + control.Width(), origin.y + control.Height()};
    }
    return {window, area};
}

} // namespace

void ProcessEvents() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool WaitUntil(const std::function<bool()>& condition) {
    ULONGLONG until = GetTickCount64() + 5000;
    for (;;) {
        ProcessEvents();
        if (condition()) {
            return true;
        }
        if (GetTickCount64() > until) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Shown, and on top where the pointer will be put: the mouse tests need both.
bool WaitShown(const TControl& window) {
    HWND shown = Window(window);
    bool ok = WaitUntil([shown] {
        if (!IsWindowVisible(shown)) {
            return false;
        }
        RECT client{};
        GetClientRect(shown, &client);
        POINT middle{client.right / 2, client.bottom / 2};
        ClientToScreen(shown, &middle);
        HWND under = WindowFromPoint(middle);
        return under != nullptr && GetAncestor(under, GA_ROOT) == shown;
    });
    UpdateWindow(shown);
    ProcessEvents();
    return ok;
}

bool IsOnScreen(const TControl& window) {
    return IsWindowVisible(Window(window)) != FALSE;
}

void LeftClick(const TControl& control, TPoint at) {
    auto [window, point] = Target(control, at);
    PointerTo(window, point);
    PostMessageA(window, WM_MOUSEMOVE, 0, At(point));
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, At(point));
    PostMessageA(window, WM_LBUTTONUP, 0, At(point));
    ProcessEvents();
}

void DoubleClick(const TControl& control, TPoint at) {
    auto [window, point] = Target(control, at);
    PointerTo(window, point);
    PostMessageA(window, WM_MOUSEMOVE, 0, At(point));
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, At(point));
    PostMessageA(window, WM_LBUTTONUP, 0, At(point));
    PostMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, At(point));
    PostMessageA(window, WM_LBUTTONUP, 0, At(point));
    ProcessEvents();
}

void MoveMouse(const TControl& control, TPoint at) {
    auto [window, point] = Target(control, at);
    PointerTo(window, point);
    PostMessageA(window, WM_MOUSEMOVE, 0, At(point));
    ProcessEvents();
}

void PressSpace(const TControl& control) {
    Key(Window(control), VK_SPACE, ' ');
}

void PutCaretAtEnd(const TControl& edit) {
    HWND box = Window(edit);
    auto end = static_cast<WPARAM>(GetWindowTextLengthA(box));
    SendMessageA(box, EM_SETSEL, end, static_cast<LPARAM>(end));
}

void SelectAll(const TControl& edit) {
    SendMessageA(Window(edit), EM_SETSEL, 0, -1);
}

void PressBackspace(const TControl& edit) {
    Key(Window(edit), VK_BACK, '\b');
}

void TypeText(const TControl& edit, const std::string& text) {
    HWND box = Window(edit);
    for (char c : text) {
        SHORT key = VkKeyScanA(c);
        Key(box, key == -1 ? 0 : static_cast<UINT>(key & 0xFF), c);
    }
}

void PasteText(const TControl& edit, const std::string& text) {
    HWND box = Window(edit);
    if (!OpenClipboard(box)) {
        throw std::runtime_error("the clipboard cannot be opened");
    }
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
    SendMessageA(box, WM_PASTE, 0, 0);
    ProcessEvents();
}

TPoint CheckBoxPoint(const TCheckListBox& list, int index) {
    RECT row{};
    SendMessageA(Window(list), LB_GETITEMRECT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&row));
    int height = row.bottom - row.top;
    return {row.left + height / 2, row.top + height / 2};
}

TPoint TextPoint(const TCheckListBox& list, int index) {
    RECT row{};
    SendMessageA(Window(list), LB_GETITEMRECT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&row));
    return {row.right - 20, (row.top + row.bottom) / 2};
}

std::vector<std::string> PopupMenuAt(const TControl& control, TPoint at, int pick) {
    MenuWatch watch;
    watch.pick = pick;
    watching = &watch;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, AnswerMenu);
    auto [window, point] = Target(control, at);
    PointerTo(window, point);
    PostMessageA(window, WM_MOUSEMOVE, 0, At(point));
    PostMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, At(point));
    PostMessageA(window, WM_RBUTTONUP, 0, At(point));
    // The menu's own loop runs inside one of these messages, and ends when it is answered.
    WaitUntil([&watch] { return watch.done; });
    KillTimer(nullptr, timer);
    ProcessEvents();
    watching = nullptr;
    return watch.texts;
}

WindowFrame FrameOf(const TControl& window) {
    HWND shown = Window(window);
    char title[256] = {};
    GetWindowTextA(shown, title, sizeof title);
    RECT client{};
    GetClientRect(shown, &client);
    auto style = static_cast<DWORD>(GetWindowLongA(shown, GWL_STYLE));
    return {title, client.right, client.bottom, (style & WS_THICKFRAME) != 0,
            (style & WS_MAXIMIZEBOX) != 0};
}

// The pixels on the screen, as the window last painted them.
TBitmap Snapshot(const TControl& control) {
    auto [window, area] = ShownArea(control);
    RedrawWindow(GetAncestor(window, GA_ROOT), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ProcessEvents();
    int width = area.right - area.left;
    int height = area.bottom - area.top;
    TBitmap picture(width, height, platform::ui::TPixelFormat::pf32bit);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows top first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    // 32-bit DIB rows are blue, green, red and a spare byte: 0x00RRGGBB words, as pf32bit.
    for (int y = 0; y < height; ++y) {
        std::memcpy(picture.ScanLine(y),
                    static_cast<const std::uint8_t*>(bits) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4,
                    static_cast<std::size_t>(width) * 4);
    }
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return picture;
}

void SaveScreenshot(const TBitmap& picture, const std::string& name) {
    if (const char* dir = std::getenv("VANTOREL_SCREENSHOTS")) {
        WriteBmpFile(std::filesystem::path(dir) / (name + ".bmp"), picture);
    }
}

} // namespace testing_support
