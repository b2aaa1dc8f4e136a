// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

namespace platform::ui {

// The platform's label: a caption drawn on the parent (transparent until given a colour),
// placed by its alignment and layout, wrapped at word ends when asked.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TWinControl* parent = nullptr);

    TAlignment Alignment() const { return format_.Alignment; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return format_.Layout; }
    void SetLayout(TTextLayout value);
    bool WordWrap() const { return format_.WordWrap; }
    void SetWordWrap(bool value);

    void Paint(TCanvas& canvas) override;

private:
    TTextFormat format_;
};

} // namespace platform::ui
