// SPDX-License-Identifier: MIT
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

namespace platform::ui {
namespace {

// The cursor last handed to Qt, crDefault until the first change; every function here reads and
// writes it through this call.
TCursor& Shown() {
    static TCursor shown = crDefault;
    return shown;
}

// Every shape not listed here, crDefault included, is shown as the arrow.
Qt::CursorShape ShapeOf(TCursor cursor) {
    switch (cursor) {
    case crHourGlass:
        return Qt::WaitCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

// Qt keeps a stack of override cursors, and this pushes at most one entry. Leaving crDefault sets
// it, a change between two non-default shapes replaces it, and a return to crDefault pops it.
// Repeated calls with the same shape do nothing.
void SetScreenCursor(TCursor cursor) {
    if (cursor == Shown()) {
        return;
    }
    if (cursor == crDefault) {
        QApplication::restoreOverrideCursor();
    } else if (Shown() == crDefault) {
        QApplication::setOverrideCursor(ShapeOf(cursor));
    } else {
        QApplication::changeOverrideCursor(ShapeOf(cursor));
    }
    Shown() = cursor;
}

TCursor ScreenCursor() {
    return Shown();
}

int ScreenColorDepth() {
    // Without an application or a screen there is nothing to ask, so a fixed fallback is returned.
    if (QGuiApplication::instance() != nullptr && QGuiApplication::primaryScreen() != nullptr) {
        return QGuiApplication::primaryScreen()->depth();
    }
    return 24;
}

TRect ScreenWorkArea() {
    if (QGuiApplication::instance() != nullptr && QGuiApplication::primaryScreen() != nullptr) {
        QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Right and bottom are one past the area: a screen 1920 wide from left 0 gives Right 1920.
        return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    }
    return {0, 0, 640, 480};
}

} // namespace platform::ui
