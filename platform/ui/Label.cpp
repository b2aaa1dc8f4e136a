// SPDX-License-Identifier: MIT
#include "platform/ui/Label.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>

namespace platform::ui {

namespace {

bool HasBoldFace(const QFont& font) {
    const QString family = QFontInfo(font).family();
    for (const QString& style : QFontDatabase::styles(family)) {
        if (QFontDatabase::weight(family, style) >= QFont::DemiBold) {
            return true;
        }
    }
    return false;
}

} // namespace

TLabel::TLabel(QWidget* owner)
    : QLabel(owner), fontColor_(FromQColor(palette().color(QPalette::WindowText))) {}

void TLabel::SetFontColor(TColor color) {
    platform::ui::SetTextColor(*this, fontColor_, color);
}

void TLabel::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    platform::ui::SetCursorShape(*this, cursor);
}

// A bold request on a face without a bold strike draws normal strokes in Qt. The platform
// emboldens such a face instead: each glyph drawn twice, one pixel apart, and one pixel
// wider.
void TLabel::paintEvent(QPaintEvent* event) {
    if (!font().bold() || HasBoldFace(font()) || textFormat() != Qt::PlainText) {
        QLabel::paintEvent(event);
        return;
    }
    QFont emboldened = font();
    emboldened.setBold(false);
    emboldened.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    QPainter painter(this);
    painter.setFont(emboldened);
    painter.setPen(palette().color(foregroundRole()));
    int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    QRect box = contentsRect().adjusted(margin(), margin(), -margin() - 1, -margin());
    painter.drawText(box, flags, text());
    painter.drawText(box.translated(1, 0), flags, text());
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

} // namespace platform::ui
