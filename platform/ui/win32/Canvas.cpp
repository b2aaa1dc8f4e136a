// SPDX-License-Identifier: MIT
#include "platform/ui/win32/Canvas.h"

#include "platform/ui/win32/Win32Backend.h"

#include <cstring>
#include <vector>

namespace platform::ui::win32 {
namespace {

// Field for field, with no conversion: TRect and RECT share the same edge convention.
RECT ToRect(const TRect& r) {
    return {r.Left, r.Top, r.Right, r.Bottom};
}

// The bitmap as top-down 32-bit pixels (blue, green, red, alpha bytes), as a DIB takes them;
// whether any pixel is not opaque.
std::vector<std::uint32_t> Pixels32(const TBitmap& bitmap, bool& translucent) {
    // Converting to size_t before multiplying keeps a large width times height from overflowing
    // int.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bitmap.Width()) *
                                      static_cast<std::size_t>(bitmap.Height()));
    translucent = false;
    std::size_t at = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x, ++at) {
            auto ux = static_cast<std::size_t>(x);
            std::uint32_t word = 0;
            switch (bitmap.PixelFormat()) {
            case TPixelFormat::pf8bit:
                // Palette entries are used as words and forced opaque; at() throws for an index
                // past the palette's end.
                word = bitmap.Palette().at(row[ux]) | 0xFF000000u;
                break;
            case TPixelFormat::pf24bit:
                // The first byte goes to bits 16 to 23 and the third to bits 0 to 7, so the stored
                // bytes (10, 20, 30) become the word 0xFF0A141E.
                word = 0xFF000000u | (static_cast<std::uint32_t>(row[3 * ux]) << 16) |
                       (static_cast<std::uint32_t>(row[3 * ux + 1]) << 8) | row[3 * ux + 2];
                break;
            case TPixelFormat::pf32bit:
                // The word is copied as stored, which also avoids an unaligned read. Any alpha
                // below 255 marks the whole bitmap for blending.
                std::memcpy(&word, row + 4 * ux, sizeof word);
                translucent = translucent || (word >> 24) != 0xFF;
                break;
            }
            pixels[at] = word;
        }
    }
    return pixels;
}

BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, matching the order in which Pixels32 writes the
    // rows.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A picture with transparent pixels is blended over what is there, as the other platform
// draws it: AlphaBlend takes premultiplied pixels from a DIB section.
void Blend(HDC dc, const TRect& target, std::vector<std::uint32_t>& pixels, int width, int height) {
    for (std::uint32_t& word : pixels) {
        std::uint32_t alpha = word >> 24;
        // Each channel is scaled by alpha with rounding: channel 200 at alpha 128 gives (25600 +
        // 127) / 255 = 100.
        auto scale = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
        word = (alpha << 24) | (scale((word >> 16) & 0xFF) << 16) |
               (scale((word >> 8) & 0xFF) << 8) | scale(word & 0xFF);
    }
    BITMAPINFO info = TopDown32(width, height);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // If the section cannot be made, nothing is drawn.
    if (section == nullptr) {
        return;
    }
    std::memcpy(bits, pixels.data(), pixels.size() * sizeof(std::uint32_t));
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, section);
    // A constant alpha of 255 with AC_SRC_ALPHA lets each pixel's own alpha decide the blend.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, target.Left, target.Top, target.Width(), target.Height(), memory, 0, 0, width,
               height, blend);
    // The section is selected out again before the DC and the section are deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(section);
}

} // namespace

void GdiCanvas::FillRect(const TRect& area) {
    // A brush of clNone means no fill at all.
    if (BrushColor() == clNone) {
        return;
    }
    RECT r = ToRect(area);
    COLORREF old = SetBkColor(dc_, ToColorRef(BrushColor()));
    // An opaque ExtTextOutW with no text fills the rectangle with the background colour, so no
    // brush has to be made.
    ExtTextOutW(dc_, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkColor(dc_, old);
}

void GdiCanvas::TextRect(const TRect& area, const std::string& text, TTextFormat format) {
    std::wstring shown = Widen(text);
    // DT_NOPREFIX draws an ampersand as itself instead of underlining the next letter.
    UINT flags = DT_NOPREFIX;
    flags |= format.Alignment == TAlignment::taCenter         ? DT_CENTER
             : format.Alignment == TAlignment::taRightJustify ? DT_RIGHT
                                                              : DT_LEFT;
    RECT box = ToRect(area);
    HGDIOBJ oldFont = SelectObject(dc_, FontHandle(Font()));
    int oldMode = SetBkMode(dc_, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc_, ToColorRef(Font().Color()));
    // The clip is set inside a saved state, so RestoreDC removes it again. DT_NOCLIP in the final
    // draw relies on this clip to keep the text inside the area.
    int saved = SaveDC(dc_);
    IntersectClipRect(dc_, box.left, box.top, box.right, box.bottom);
    if (format.WordWrap) {
        flags |= DT_WORDBREAK;
        if (format.Layout != TTextLayout::tlTop) {
            // The wrapped block is placed as a whole: measured first.
            RECT measured = box;
            int height = DrawTextW(dc_, shown.c_str(), static_cast<int>(shown.size()), &measured,
                                   flags | DT_CALCRECT);
            // With an area 100 high and text measured at 40, room is 60: tlCenter moves the top
            // down 30 and tlBottom 60. Text taller than the area gives a negative room and moves
            // the text up.
            int room = area.Height() - height;
            box.top += format.Layout == TTextLayout::tlCenter ? room / 2 : room;
        }
    } else {
        flags |= DT_SINGLELINE;
        // DT_VCENTER and DT_BOTTOM take effect only with DT_SINGLELINE, which is why wrapped text
        // is measured above instead.
        flags |= format.Layout == TTextLayout::tlCenter   ? DT_VCENTER
                 : format.Layout == TTextLayout::tlBottom ? DT_BOTTOM
                                                          : DT_TOP;
    }
    DrawTextW(dc_, shown.c_str(), static_cast<int>(shown.size()), &box, flags | DT_NOCLIP);
    RestoreDC(dc_, saved);
    SetTextColor(dc_, oldColor);
    SetBkMode(dc_, oldMode);
    SelectObject(dc_, oldFont);
}

void GdiCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    // Drawing at the bitmap's own size, so the stretch is one to one.
    StretchDraw({x, y, x + bitmap.Width(), y + bitmap.Height()}, bitmap);
}

void GdiCanvas::StretchDraw(const TRect& target, const TBitmap& bitmap) {
    // An empty bitmap, or a target with no width or height, draws nothing.
    if (bitmap.Empty() || target.Width() <= 0 || target.Height() <= 0) {
        return;
    }
    bool translucent = false;
    std::vector<std::uint32_t> pixels = Pixels32(bitmap, translucent);
    if (translucent) {
        Blend(dc_, target, pixels, bitmap.Width(), bitmap.Height());
        return;
    }
    BITMAPINFO info = TopDown32(bitmap.Width(), bitmap.Height());
    // COLORONCOLOR drops or repeats whole pixels when scaling instead of mixing them; the old mode
    // is restored after the draw.
    int oldMode = SetStretchBltMode(dc_, COLORONCOLOR);
    StretchDIBits(dc_, target.Left, target.Top, target.Width(), target.Height(), 0, 0,
                  bitmap.Width(), bitmap.Height(), pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(dc_, oldMode);
}

TSize GdiCanvas::TextExtent(const std::string& text) {
    // The measure is taken on the screen with the canvas's font, not on dc_.
    return platform::ui::TextExtent(Font(), text);
}

} // namespace platform::ui::win32

namespace platform::ui {

TSize TextExtent(const TFont& font, const std::string& text) {
    // The screen DC lets text be measured without a canvas. The font is selected back out before
    // the DC is released, and a failed measure returns 0 by 0.
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, win32::FontHandle(font));
    std::wstring shown = win32::Widen(text);
    SIZE size{};
    GetTextExtentPoint32W(screen, shown.c_str(), static_cast<int>(shown.size()), &size);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return {size.cx, size.cy};
}

} // namespace platform::ui
