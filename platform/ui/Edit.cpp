#include "platform/ui/Edit.h"

TEdit::TEdit(QWidget* owner)
    : QLineEdit(owner), fontColor_(FromQColor(palette().color(QPalette::Text))) {}

void TEdit::SetFontColor(TColor color) {
    platform::ui::SetTextColor(*this, fontColor_, color);
}

void TEdit::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    platform::ui::SetCursorShape(*this, cursor);
}
