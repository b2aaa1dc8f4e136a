// SPDX-License-Identifier: MIT
#include "platform/ui/Control.h"

#include <QGuiApplication>
#include <QScreen>

#include <QPalette>

namespace platform::ui {

// The caller keeps the current colour, and it is compared before the palette is touched. Setting
// the same colour again changes nothing and calls no update(). On a change, the caller's value is
// written first.
bool SetTextColor(QWidget& widget, TColor& current, TColor color) {
    if (current == color) {
        return false; // the font ignores its own colour: no change, no repaint
    }
    current = color;
    QPalette palette = widget.palette();
    // Plain widgets draw their text with WindowText and entry widgets with Text, so both roles are
    // set. All three colour groups get the colour so it stays the same while the widget is
    // inactive or disabled.
    for (auto role : {QPalette::WindowText, QPalette::Text}) {
        palette.setColor(QPalette::Active, role, ToQColor(color));
        palette.setColor(QPalette::Inactive, role, ToQColor(color));
        palette.setColor(QPalette::Disabled, role, ToQColor(color));
    }
    widget.setPalette(palette);
    widget.update();
    return true;
}

void SetBackgroundColor(QWidget& widget, TColor color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    widget.setPalette(palette);
    // Without autoFillBackground the widget does not paint the palette's Window colour itself, so
    // the colour would not show.
    widget.setAutoFillBackground(true);
}

void SetCursorShape(QWidget& widget, TCursor cursor) {
    switch (cursor) {
    case crHandPoint:
        widget.setCursor(Qt::PointingHandCursor);
        break;
    case crIBeam:
        widget.setCursor(Qt::IBeamCursor);
        break;
    case crArrow:
        widget.setCursor(Qt::ArrowCursor);
        break;
    // crDefault, crHourGlass and any other value unset the widget's own cursor, so it shows its
    // parent's.
    default:
        widget.unsetCursor();
        break;
    }
}

void CentreOnScreen(QWidget& window) {
    // With no primary screen the window stays where it is. The frame geometry is centred, so the
    // title bar and border are counted.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

} // namespace platform::ui
