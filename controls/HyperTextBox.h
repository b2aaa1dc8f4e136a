#pragma once

#include "platform/ui/Edit.h"

// A single-line edit box whose text takes ColorEnter under the pointer, ColorLeave away.
class THyperTextBox : public TEdit {
public:
    explicit THyperTextBox(QWidget* owner = nullptr);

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
