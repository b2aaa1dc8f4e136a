// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Controls.h"

// The hover colours the label-button and the text box share: the text takes ColorEnter
// while the pointer is over the control and ColorLeave when it leaves. The notifications
// end here; the parent is not told.
template <typename Base> class THoverColors : public Base {
public:
    explicit THoverColors(platform::ui::TWinControl* owner) : Base(owner) {
        this->SetCursor(platform::ui::crHandPoint);
    }

    platform::ui::TColor ColorLeave() const { return colorLeave_; }
    platform::ui::TColor ColorEnter() const { return colorEnter_; }
    void SetColorLeave(platform::ui::TColor color) {
        colorLeave_ = color;
        this->SetFontColor(color);
    }
    void SetColorEnter(platform::ui::TColor color) { colorEnter_ = color; }

    void MouseEnter() override { this->SetFontColor(colorEnter_); }
    void MouseLeave() override { this->SetFontColor(colorLeave_); }

private:
    platform::ui::TColor colorLeave_ = platform::ui::clBlack;
    platform::ui::TColor colorEnter_ = platform::ui::clBlack;
};
