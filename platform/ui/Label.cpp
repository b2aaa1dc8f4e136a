// SPDX-License-Identifier: MIT
#include "platform/ui/Label.h"

namespace platform::ui {

TLabel::TLabel(TWinControl* parent) : TGraphicControl(parent) {}

// The setters do not compare values, so setting the current value still repaints.
void TLabel::SetAlignment(TAlignment value) {
    format_.Alignment = value;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout value) {
    format_.Layout = value;
    Invalidate();
}

void TLabel::SetWordWrap(bool value) {
    format_.WordWrap = value;
    Invalidate();
}

void TLabel::Paint(TCanvas& canvas) {
    // With clNone nothing is filled and the parent shows through.
    if (Color() != clNone) {
        canvas.SetBrushColor(Color());
        canvas.FillRect(ClientRect());
    }
    // The canvas takes the label's font before the caption is laid out with format_.
    canvas.Font().Assign(Font());
    canvas.TextRect(ClientRect(), Caption(), format_);
}

} // namespace platform::ui
