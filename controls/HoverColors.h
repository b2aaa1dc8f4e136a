#pragma once

#include "platform/ui/Color.h"

#include <QEnterEvent>
#include <QWidget>

// The hover colours the label-button and the text box share: the text takes ColorEnter
// while the pointer is over the control and ColorLeave when it leaves. The notifications
// end here; the parent is not told.
template <typename Base> class THoverColors : public Base {
public:
    explicit THoverColors(QWidget* owner) : Base(owner) { this->SetCursor(crHandPoint); }

    TColor ColorLeave() const { return colorLeave_; }
    TColor ColorEnter() const { return colorEnter_; }
    void SetColorLeave(TColor color) {
        colorLeave_ = color;
        this->SetFontColor(color);
    }
    void SetColorEnter(TColor color) { colorEnter_ = color; }

protected:
    void enterEvent(QEnterEvent*) override { this->SetFontColor(colorEnter_); }
    void leaveEvent(QEvent*) override { this->SetFontColor(colorLeave_); }

private:
    TColor colorLeave_ = clBlack;
    TColor colorEnter_ = clBlack;
};
