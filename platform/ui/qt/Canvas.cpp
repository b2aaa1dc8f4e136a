// SPDX-License-Identifier: MIT
#include "platform/ui/qt/Canvas.h"

#include "platform/ui/qt/QtBackend.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace platform::ui::qt {
namespace {

QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

bool HasBoldFace(const QFont& font) {
    const QString family = QFontInfo(font).family();
    for (const QString& style : QFontDatabase::styles(family)) {
        if (QFontDatabase::weight(family, style) >= QFont::DemiBold) {
            return true;
        }
    }
    return false;
}

int Flags(TTextFormat format) {
    int flags = format.Alignment == TAlignment::taCenter         ? Qt::AlignHCenter
                : format.Alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                                 : Qt::AlignLeft;
    flags |= format.Layout == TTextLayout::tlCenter   ? Qt::AlignVCenter
             : format.Layout == TTextLayout::tlBottom ? Qt::AlignBottom
                                                      : Qt::AlignTop;
    return flags | (format.WordWrap ? Qt::TextWordWrap : 0);
}

} // namespace

void QtCanvas::FillRect(const TRect& area) {
    if (BrushColor() != clNone) {
        painter_.fillRect(ToQRect(area), ToQColor(BrushColor()));
    }
}

// A bold request on a face without a bold strike draws normal strokes in Qt. The platform
// emboldens such a face instead: each glyph drawn twice, one pixel apart, and one pixel
// wider.
void QtCanvas::TextRect(const TRect& area, const std::string& text, TTextFormat format) {
    QFont font = ToQFont(Font());
    QString shown = ToQString(text);
    int flags = Flags(format);
    painter_.save();
    painter_.setPen(ToQColor(Font().Color()));
    if (!font.bold() || HasBoldFace(font)) {
        painter_.setFont(font);
        painter_.drawText(ToQRect(area), flags, shown);
    } else {
        font.setBold(false);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        painter_.setFont(font);
        QRect box = ToQRect(area).adjusted(0, 0, -1, 0);
        painter_.drawText(box, flags, shown);
        painter_.drawText(box.translated(1, 0), flags, shown);
    }
    painter_.restore();
}

void QtCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    const QImage image = ImageOf(bitmap);
    // Behind other widgets the picture is clipped into a few pieces per row, and Qt hands a
    // fill of more than 96 pieces to new threads, which cost more to start than the picture
    // costs to draw. Bands of 16 rows stay below that; every pixel is still drawn once.
    constexpr int kBand = 16;
    for (int top = 0; top < image.height(); top += kBand) {
        QRect band(0, top, image.width(), std::min(kBand, image.height() - top));
        painter_.drawImage(QPoint(x, y) + band.topLeft(), image, band);
    }
}

void QtCanvas::StretchDraw(const TRect& target, const TBitmap& bitmap) {
    painter_.drawImage(ToQRect(target), ImageOf(bitmap));
}

TSize QtCanvas::TextExtent(const std::string& text) {
    return platform::ui::TextExtent(Font(), text);
}

} // namespace platform::ui::qt

namespace platform::ui {

TSize TextExtent(const TFont& font, const std::string& text) {
    QSize size = QFontMetrics(qt::ToQFont(font)).size(0, qt::ToQString(text));
    return {size.width(), size.height()};
}

} // namespace platform::ui
