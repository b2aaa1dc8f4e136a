// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Color.h"

#include <QEnterEvent>
#include <QWidget>

// The hover colours the label-button and the text box share: the text takes ColorEnter
// while the pointer is over the control and ColorLeave when it leaves. The notifications
// end here; the parent is not told.
template <typename Base> class THoverColors : public Base {
public:
    explicit THoverColors(QWidget* owner) : Base(owner) {
        this->SetCursor(platform::ui::crHandPoint);
    }

    platform::ui::TColor ColorLeave() const { return colorLeave_; }
    platform::ui::TColor ColorEnter() const { return colorEnter_; }
    void SetColorLeave(platform::ui::TColor color) {
        colorLeave_ = color;
        this->SetFontColor(color);
    }
    void SetColorEnter(platform::ui::TColor color) { colorEnter_ = color; }

protected:
    void enterEvent(QEnterEvent*) override { this->SetFontColor(colorEnter_); }
    void leaveEvent(QEvent*) override { this->SetFontColor(colorLeave_); }

private:
    platform::ui::TColor colorLeave_ = platform::ui::clBlack;
    platform::ui::TColor colorEnter_ = platform::ui::clBlack;
};
