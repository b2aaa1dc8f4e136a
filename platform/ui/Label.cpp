#include "platform/ui/Label.h"

#include <QMouseEvent>

TLabel::TLabel(QWidget* owner)
    : QLabel(owner), fontColor_(FromQColor(palette().color(QPalette::WindowText))) {}

void TLabel::SetFontColor(TColor color) {
    platform::ui::SetTextColor(*this, fontColor_, color);
}

void TLabel::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    platform::ui::SetCursorShape(*this, cursor);
}

void TLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        pressed_ = true; // the click comes with the release over the label
    }
    if (OnMouseDown) {
        OnMouseDown(this, event->button());
    }
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    bool click = pressed_ && event->button() == Qt::LeftButton &&
                 rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && OnClick) {
        OnClick(this);
    }
}
