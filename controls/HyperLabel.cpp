#include "controls/HyperLabel.h"

THyperLabel::THyperLabel(QWidget* owner) : TLabel(owner) {
    SetCursor(crHandPoint);
}

void THyperLabel::SetColorLeave(TColor color) {
    colorLeave_ = color;
    SetFontColor(color);
}

// The notification ends here: the parent is not told.
void THyperLabel::enterEvent(QEnterEvent*) {
    SetFontColor(colorEnter_);
}

void THyperLabel::leaveEvent(QEvent*) {
    SetFontColor(colorLeave_);
}
