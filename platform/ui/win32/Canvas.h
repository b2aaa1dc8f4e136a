// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Graphics.h"

#include <windows.h>

namespace platform::ui::win32 {

// A canvas over a device context, in the painted control's pixels (the context's origin is
// the control's top left corner).
class GdiCanvas : public TCanvas {
public:
    explicit GdiCanvas(HDC dc) : dc_(dc) {}

    void FillRect(const TRect& area) override;
    void TextRect(const TRect& area, const std::string& text, TTextFormat format) override;
    void Draw(int x, int y, const TBitmap& bitmap) override;
    void StretchDraw(const TRect& target, const TBitmap& bitmap) override;
    TSize TextExtent(const std::string& text) override;

private:
    HDC dc_;
};

} // namespace platform::ui::win32
