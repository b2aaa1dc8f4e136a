// SPDX-License-Identifier: MIT
#include "platform/ui/win32/Win32Backend.h"

#include "platform/ui/win32/WindowPeer.h"

#include <cstring>
#include <map>
#include <tuple>

namespace platform::ui::win32 {

// A system colour keeps its GetSysColor index in its low byte, so only that byte is passed on;
// clNone is kept out of this path and is converted from its red, green and blue parts like any
// plain colour.
COLORREF ToColorRef(TColor color) {
    if (IsSystemColor(color) && color != clNone) {
        return GetSysColor(static_cast<int>(static_cast<std::uint32_t>(color) & 0xFF));
    }
    return RGB(RedOf(color), GreenOf(color), BlueOf(color));
}

// Fonts are told apart only by name, height, bold and underline. The handles are never deleted, so
// a handle once given to a window with WM_SETFONT stays valid for as long as any window uses it.
HFONT FontHandle(const TFont& font) {
    using Key = std::tuple<std::string, int, bool, bool>;
    static std::map<Key, HFONT> made;
    Key key{font.Name(), font.Height(), font.Bold(), font.Underline()};
    auto found = made.find(key);
    if (found != made.end()) {
        return found->second;
    }
    LOGFONTW face{};
    face.lfHeight = -font.Height(); // the character's height, as a point size gives it
    face.lfWeight = font.Bold() ? FW_BOLD : FW_NORMAL;
    face.lfUnderline = font.Underline() ? TRUE : FALSE;
    face.lfCharSet = DEFAULT_CHARSET;
    face.lfOutPrecision = OUT_DEFAULT_PRECIS;
    face.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    face.lfQuality = DEFAULT_QUALITY;
    face.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::wstring name = Widen(font.Name());
    // At most LF_FACESIZE - 1 units are copied and the last one keeps the zero from face{}, so a
    // longer name is cut short but still ends in a terminator.
    wcsncpy(face.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    HFONT handle = CreateFontIndirectW(&face);
    // A failed creation falls back to the stock GUI font. That font is cached under the same key,
    // so the same font is not tried again.
    if (handle == nullptr) {
        handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    made.emplace(key, handle);
    return handle;
}

// Two passes: the first call measures the UTF-16 length and the second fills a string of exactly
// that size. Empty text returns at once, because the conversion call treats a length of zero as an
// error.
std::wstring Widen(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

// The same two passes as Widen, in the other direction.
std::string Narrow(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                     nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
    return narrow;
}

// Only peers derived from WindowPeer own a window; a control with any other kind of peer, or with
// no peer, gives null.
HWND WindowOf(const TControl& control) {
    auto* peer = dynamic_cast<WindowPeer*>(control.Peer());
    return peer != nullptr ? peer->Handle() : nullptr;
}

TControl* ControlOf(HWND window) {
    WindowPeer* peer = WindowPeer::Of(window);
    return peer != nullptr ? peer->LinkedControl() : nullptr;
}

TBitmap Snapshot(const TControl& control) {
    HWND window = WindowOf(control);
    RECT client{};
    if (window == nullptr || !GetClientRect(window, &client) || client.right <= 0 ||
        client.bottom <= 0) {
        return {};
    }
    // What is on the screen: the window and its children as painted now.
    UpdateWindow(window);
    TBitmap bitmap(client.right, client.bottom, TPixelFormat::pf32bit);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    // A negative height makes the DIB top-down, so row 0 in memory is the top row on the screen,
    // just as ScanLine(0) is.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section != nullptr) {
        HGDIOBJ old = SelectObject(memory, section);
        BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
        // Batched GDI drawing is flushed before the section's bits are read directly.
        GdiFlush();
        // A 32-bit DIB row has no padding, so row y starts at y * width * 4. For a client area 100
        // pixels wide, each row is 400 bytes and row 3 starts at byte 1200. If the section could
        // not be made, the bitmap is returned unfilled.
        for (int y = 0; y < client.bottom; ++y) {
            std::memcpy(bitmap.ScanLine(y),
                        static_cast<std::uint8_t*>(bits) +
                            static_cast<std::size_t>(y) * static_cast<std::size_t>(client.right) *
                                4,
                        static_cast<std::size_t>(client.right) * 4);
        }
        SelectObject(memory, old);
        DeleteObject(section);
    }
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return bitmap;
}

} // namespace platform::ui::win32
