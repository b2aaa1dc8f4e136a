#include "platform/ui/Edit.h"

TEdit::TEdit(QWidget* owner) : QLineEdit(owner) {
    QColor c = palette().color(QPalette::Text);
    fontColor_ = RGBColor(c.red(), c.green(), c.blue());
}

void TEdit::SetFontColor(TColor color) {
    platform::ui::SetTextColor(*this, fontColor_, color);
}

void TEdit::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    platform::ui::SetCursorShape(*this, cursor);
}
