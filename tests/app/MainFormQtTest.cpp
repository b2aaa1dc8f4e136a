// SPDX-License-Identifier: MIT
// What the window is on the Qt backend in particular: the ways Qt puts text into a box
// besides keys and the clipboard, the menu's font, painting during the search, Qt's own
// event loop, keyboard focus and what a screen reader is told.
#include "MainFormFixture.h"
#include "platform/ui/qt/QtBackend.h"
#include "support/WindowDriver.h"

#include <QAccessible>
#include <QApplication>
#include <QDropEvent>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

using namespace platform::ui;

namespace {

namespace fs = std::filesystem;
using testing_support::MainFormFixture;

QWidget* W(const TControl* control) {
    return platform::ui::qt::WidgetOf(*control);
}

std::string S(const QString& text) {
    return text.toStdString();
}

class MainFormQtTest : public ::testing::Test, public MainFormFixture {
protected:
    TMainForm& F() { return Form(); }
};

TEST_F(MainFormQtTest, TheBoxesLimitWhatAnInputMethodOrADropPutsIn) {
    using Put = std::function<void(QLineEdit*, const QString&)>;
    struct Way {
        const char* name;
        Put put;
    } ways[] = {
        {"an input method",
         [](QLineEdit* box, const QString& text) {
             QInputMethodEvent commit;
             commit.setCommitString(text);
             QApplication::sendEvent(box, &commit);
         }},
        {"dropping",
         [](QLineEdit* box, const QString& text) {
             QMimeData data;
             data.setText(text);
             QDropEvent drop(QPointF(box->width() - 2, 5), Qt::CopyAction, &data, Qt::LeftButton,
                             {});
             // Straight to the box: the application only routes drops that a drag started.
             static_cast<QObject*>(box)->event(&drop);
         }},
    };
    const QString overLong = QString(30, 'x');
    Start();
    Click(F().BtnAdd);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        for (QLineEdit* box :
             {qobject_cast<QLineEdit*>(W(F().NameBox)), qobject_cast<QLineEdit*>(W(F().IPbox))}) {
            box->setText(overLong); // set by the program: kept whole
            box->end(false);
            way.put(box, "abc");
            EXPECT_EQ(box->text(), overLong);
            box->backspace(); // still over the limit: still nothing goes in
            way.put(box, "abc");
            EXPECT_EQ(box->text(), QString(29, 'x'));
            box->setText(QString(22, 'y'));
            box->end(false);
            way.put(box, "abcdef");
            EXPECT_EQ(box->text(), QString(22, 'y') + "abc");
        }
    }
}

TEST_F(MainFormQtTest, ThePopupMenuIsInTheWindowsOwnFont) {
    Start();
    QWidget* window = W(&F());
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                      W(F().LblStatus)->mapTo(window, QPoint(5, 5)));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // In the window's own font, not the desktop's.
    QFont status = W(F().LblStatus)->font();
    EXPECT_EQ(QFontInfo(menu->font()).family(), QFontInfo(status).family());
    EXPECT_EQ(QFontInfo(menu->font()).pixelSize(), QFontInfo(status).pixelSize());
    menu->close();
}

// Records the pointer shape at every paint of a control, and asks for one more paint
// after the first: only a window that keeps painting during the search shows it then.
class PaintWatch : public QObject {
public:
    std::vector<Qt::CursorShape> Shapes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            QCursor* cursor = QApplication::overrideCursor();
            Shapes.push_back(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
            if (Shapes.size() == 1) {
                auto* widget = static_cast<QWidget*>(watched);
                QTimer::singleShot(0, widget, [widget] { widget->update(); });
            }
        }
        return false;
    }
};

TEST_F(MainFormQtTest, TheWindowPaintsWithTheWaitPointerWhileTheDrivesAreSearched) {
    Start();
    for (int i = 0; i < 1500; ++i) {
        fs::create_directories(Prefix().DriveC() / ("f" + std::to_string(i)));
    }
    PaintWatch watch;
    W(F().LblStatus)->installEventFilter(&watch);
    W(F().LblStatus)->update(); // a paint waiting when the search begins
    Click(F().BtnLaunchSC);
    ASSERT_GE(watch.Shapes.size(), 2u);
    EXPECT_EQ(watch.Shapes[0], Qt::WaitCursor);
    EXPECT_EQ(watch.Shapes[1], Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // and given back afterwards
    EXPECT_EQ(Status(), "Starcraft.exe was not found");
}

TEST_F(MainFormQtTest, ExitLeavesTheDataFileWholeWithoutClosing) {
    Start();
    ClickCheckBox(3);
    // Through the real message loop: quitting it is where Qt could close the window.
    QTimer::singleShot(0, [this] { F().Exit1->Click(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(W(&F())->isVisible());
    EXPECT_EQ(ServerFile.State, TFileState::Open); // the closing handler did not run
    EXPECT_EQ(OnDisk().CurrentServer.str(), "X-Force");
    EXPECT_EQ(fs::file_size(Prefix().DataFile()), 2322u);
    F().Close();
    EXPECT_EQ(ServerFile.State, TFileState::Closed); // closing the window does run it
}

TEST_F(MainFormQtTest, KeyboardOrderSkipsHiddenControls) {
    Start();
    EXPECT_EQ(W(F().ServerList)->focusPolicy(), Qt::StrongFocus);
    for (TControl* c : std::initializer_list<TControl*>{F().BtnAdd, F().LblStatus, F().AddPanel,
                                                        F().AboutPanel}) {
        EXPECT_EQ(W(c)->focusPolicy(), Qt::NoFocus) << c->Name();
    }
    EXPECT_EQ(W(F().NameBox)->nextInFocusChain(), W(F().IPbox));
}

TEST_F(MainFormQtTest, ControlsCarryTheirCaptionsAsAccessibleNames) {
    Start();
    const std::pair<TControl*, const char*> named[] = {
        {F().BtnAdd, "Add"},       {F().BtnDelete, "Delete"},
        {F().BtnEdit, "Edit"},     {F().BtnLaunchSC, "Launch Starcraft"},
        {F().BtnAboutOK, "OK"},    {F().BtnOk, "OK"},
        {F().BtnCancel, "Cancel"}, {F().NameBox, "Name"},
        {F().IPbox, "IP"},
    };
    for (const auto& [control, name] : named) {
        SCOPED_TRACE(control->Name());
        QWidget* widget = W(control);
        EXPECT_EQ(S(widget->accessibleName()), name);
        // What a screen reader is told; a box has no caption of its own to fall back on.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(S(face->text(QAccessible::Name)), name);
    }
    // A plain label is read as the text it shows, the status line too as it changes.
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(W(F().LblStatus));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->role(), QAccessible::StaticText);
    EXPECT_EQ(S(status->text(QAccessible::Name)), "Current Server - Battle.net (Default)");
    ClickCheckBox(2);
    EXPECT_EQ(S(status->text(QAccessible::Name)), "Current Server - GX");
}

} // namespace
