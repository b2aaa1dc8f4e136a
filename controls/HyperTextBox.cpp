#include "controls/HyperTextBox.h"

THyperTextBox::THyperTextBox(QWidget* owner) : TEdit(owner) {
    SetCursor(crHandPoint);
}

void THyperTextBox::SetColorLeave(TColor color) {
    colorLeave_ = color;
    SetFontColor(color);
}

void THyperTextBox::enterEvent(QEnterEvent*) {
    SetFontColor(colorEnter_);
}

void THyperTextBox::leaveEvent(QEvent*) {
    SetFontColor(colorLeave_);
}
