// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Graphics.h"

class QPainter;

namespace platform::ui::qt {

// A canvas over a painter, in the painted widget's logical pixels.
class QtCanvas : public TCanvas {
public:
    explicit QtCanvas(QPainter& painter) : painter_(painter) {}

    void FillRect(const TRect& area) override;
    void TextRect(const TRect& area, const std::string& text, TTextFormat format) override;
    void Draw(int x, int y, const TBitmap& bitmap) override;
    void StretchDraw(const TRect& target, const TBitmap& bitmap) override;
    TSize TextExtent(const std::string& text) override;

private:
    QPainter& painter_;
};

} // namespace platform::ui::qt
