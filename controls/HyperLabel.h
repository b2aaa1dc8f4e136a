#pragma once

#include "platform/ui/Label.h"

// A label used as a push button: its text takes ColorEnter while the pointer is over it
// and ColorLeave when it leaves.
class THyperLabel : public TLabel {
public:
    explicit THyperLabel(QWidget* owner = nullptr);

    TColor ColorLeave() const { return colorLeave_; }
    TColor ColorEnter() const { return colorEnter_; }
    void SetColorLeave(TColor color);
    void SetColorEnter(TColor color) { colorEnter_ = color; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TColor colorLeave_ = clBlack;
    TColor colorEnter_ = clBlack;
};
