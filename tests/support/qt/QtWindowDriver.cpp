// SPDX-License-Identifier: MIT
// The user's input through Qt's test events, on the widgets of the Qt backend.
#include "platform/ui/qt/CheckListWidget.h"
#include "platform/ui/qt/QtBackend.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <cstring>

namespace testing_support {
namespace {

using platform::ui::qt::WidgetOf;

// The widget that takes the input meant for a control, and the point in it: a control
// drawn without a widget of its own gets its input through its parent's.
std::pair<QWidget*, QPoint> Target(const TControl& control, TPoint at) {
    // Walks up while the control has no widget, adding each control's offset in its parent. Point
    // (3,4) in a control at (10,20) becomes (13,24) in the parent. The walk stops at the top
    // control even if it has no widget.
    const TControl* c = &control;
    QPoint point(at.X, at.Y);
    while (WidgetOf(*c) == nullptr && c->Parent() != nullptr) {
        point += QPoint(c->Left(), c->Top());
        c = c->Parent();
    }
    return {WidgetOf(*c), point};
}

QLineEdit* Box(const TControl& edit) {
    // qobject_cast gives null when the control's widget is not a QLineEdit.
    return qobject_cast<QLineEdit*>(WidgetOf(edit));
}

platform::ui::qt::CheckListWidget& List(const TCheckListBox& list) {
    return *dynamic_cast<platform::ui::qt::CheckListWidget*>(WidgetOf(list));
}

// Viewport coordinates in the list's own.
TPoint InList(platform::ui::qt::CheckListWidget& list, QPoint inViewport) {
    // CheckRect and visualItemRect give viewport coordinates, while the driver's points are in the
    // list widget's own coordinates, frame included.
    QPoint p = list.viewport()->mapTo(&list, inViewport);
    return {p.x(), p.y()};
}

// The list's clicks go to its viewport, as the window system delivers them.
std::pair<QWidget*, QPoint> MouseTarget(const TControl& control, TPoint at) {
    auto [widget, point] = Target(control, at);
    // Maps the point from the list widget's coordinates back into its viewport's, the reverse of
    // InList.
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        return {list->viewport(), list->viewport()->mapFrom(list, point)};
    }
    return {widget, point};
}

} // namespace

void ProcessEvents() {
    QApplication::processEvents();
}

bool WaitUntil(const std::function<bool()>& condition) {
    // qWaitFor takes events while it polls, giving up after QTest's default timeout.
    return QTest::qWaitFor(condition);
}

bool WaitShown(const TControl& window) {
    // Exposed means the window system reported the window visible and ready to paint.
    return QTest::qWaitForWindowExposed(WidgetOf(window));
}

bool IsOnScreen(const TControl& window) {
    return WidgetOf(window)->isVisible();
}

void LeftClick(const TControl& control, TPoint at) {
    auto [widget, point] = MouseTarget(control, at);
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
}

void DoubleClick(const TControl& control, TPoint at) {
    auto [widget, point] = MouseTarget(control, at);
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
}

void MoveMouse(const TControl& control, TPoint at) {
    auto [widget, point] = Target(control, at);
    QTest::mouseMove(widget, point);
}

void PressSpace(const TControl& control) {
    QTest::keyClick(WidgetOf(control), Qt::Key_Space);
}

void PutCaretAtEnd(const TControl& edit) {
    // end(false) moves the caret to the end without extending a selection, so any selection is
    // cleared.
    Box(edit)->end(false);
}

void SelectAll(const TControl& edit) {
    Box(edit)->selectAll();
}

void PressBackspace(const TControl& edit) {
    QTest::keyClick(Box(edit), Qt::Key_Backspace);
}

void TypeText(const TControl& edit, const std::string& text) {
    QTest::keyClicks(Box(edit), QString::fromStdString(text));
}

void PasteText(const TControl& edit, const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    // Sends the platform's paste key sequence, so the box takes the text as if the user pasted it.
    QTest::keySequence(Box(edit), QKeySequence::Paste);
}

TPoint CheckBoxPoint(const TCheckListBox& list, int index) {
    auto& widget = List(list);
    // The centre of the row's check box, mapped out of the viewport.
    return InList(widget, widget.CheckRect(index).center());
}

TPoint TextPoint(const TCheckListBox& list, int index) {
    auto& widget = List(list);
    QRect row = widget.visualItemRect(widget.item(index));
    // A point 20 pixels in from the row's right edge, at the row's middle height.
    return InList(widget, QPoint(row.right() - 20, row.center().y()));
}

std::vector<std::string> PopupMenuAt(const TControl& control, TPoint at, int pick) {
    auto [widget, point] = Target(control, at);
    QWidget* window = widget->window();
    // The right click goes to the top-level window's QWindow, at the point mapped into window
    // coordinates, so Qt routes it to the widget under it.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, widget->mapTo(window, point));
    // The menu is whatever popup is active after the click. When none is active, or the active one
    // is not a QMenu, the result is empty.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        return {};
    }
    std::vector<std::string> texts;
    for (QAction* action : menu->actions()) {
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    }
    // Any pick outside the item range, -1 included, closes the menu with Escape.
    if (pick >= 0 && pick < menu->actions().size()) {
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(menu->actions().at(pick)).center());
    } else {
        QTest::keyClick(menu, Qt::Key_Escape);
    }
    return texts;
}

WindowFrame FrameOf(const TControl& window) {
    QWidget* widget = WidgetOf(window);
    // Resizable when the minimum and maximum sizes differ, since a fixed-size widget has them
    // equal.
    return {widget->windowTitle().toStdString(), widget->width(), widget->height(),
            widget->minimumSize() != widget->maximumSize(),
            (widget->windowFlags() & Qt::WindowMaximizeButtonHint) != 0};
}

TBitmap Snapshot(const TControl& control) {
    auto [widget, origin] = Target(control, {0, 0});
    // A control with its own widget is grabbed whole. One drawn inside its parent is grabbed as
    // its rectangle, at the offset Target found.
    QRect area = WidgetOf(control) != nullptr
                     ? widget->rect()
                     : QRect(origin, QSize(control.Width(), control.Height()));
    // Format_RGB32 holds each pixel as a 32-bit word of four bytes, the layout pf32bit rows take,
    // so rows can be copied directly.
    QImage image = widget->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    TBitmap bitmap(image.width(), image.height(), platform::ui::TPixelFormat::pf32bit);
    // Copies row by row, width * 4 bytes each, through each image's own ScanLine access.
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(bitmap.ScanLine(y), image.constScanLine(y),
                    static_cast<std::size_t>(image.width()) * 4);
    }
    return bitmap;
}

void SaveScreenshot(const TBitmap& picture, const std::string& name) {
    if (const char* dir = std::getenv("VANTOREL_SCREENSHOTS")) {
        // Saved as <name>.png in that folder. Nothing is saved when the variable is unset, and a
        // failed save is ignored.
        platform::ui::qt::ImageOf(picture).save(QString(dir) + "/" + QString::fromStdString(name) +
                                                ".png");
    }
}

} // namespace testing_support
