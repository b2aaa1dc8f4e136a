// SPDX-License-Identifier: MIT
// Hover as Qt delivers it: the order of its enter and leave events, the paints, the pointer's
// shape.
#include "controls/HyperLabel.h"
#include "controls/HyperTextBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/qt/QtBackend.h"
#include "support/EventuallyExpect.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::ui;
using platform::ui::qt::WidgetOf;

namespace {

// Logs Enter, Leave and Paint events as the widgets receive them.
class EventLog : public QObject {
public:
    // Entries are kept in arrival order as "enter <objectName>" or "leave <objectName>", with the
    // names set through SetName in the fixture.
    std::vector<std::string> Entries;
    // Counts paint events from every widget the filter is installed on, with no split per widget.
    int Paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Enter) {
            Entries.push_back("enter " + watched->objectName().toStdString());
        } else if (event->type() == QEvent::Leave) {
            Entries.push_back("leave " + watched->objectName().toStdString());
        } else if (event->type() == QEvent::Paint) {
            ++Paints;
        }
        // Returning false passes each event on to the widget, so logging does not change how hover
        // behaves.
        return false;
    }
};

class HoverQtTest : public ::testing::Test {
protected:
    // Label a spans x 10 to 70 and b spans x 100 to 160. The pointer is parked at (190, 55),
    // outside both, before the log is cleared, so each test starts with nothing hovered and an
    // empty log.
    void SetUp() override {
        window.SetBounds(0, 0, 200, 60);
        for (THyperLabel* label : {&a, &b}) {
            label->SetCaption("Button");
            label->SetColorLeave(clLime);
            label->SetColorEnter(clRed);
            // The filter goes on the two labels' widgets only, so enter and leave of the window
            // itself are never logged.
            WidgetOf(*label)->installEventFilter(&log);
        }
        a.SetName("a");
        b.SetName("b");
        a.SetBounds(10, 10, 60, 20);
        b.SetBounds(100, 10, 60, 20);
        window.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(window)));
        QTest::mouseMove(WidgetOf(window), QPoint(190, 55));
        // Drops whatever showing the window and the first pointer move produced.
        log.Entries.clear();
    }

    TForm window;
    THyperLabel a{&window};
    THyperLabel b{&window};
    EventLog log;
};

// Moving straight from a to b must log a's leave before b's enter. Only the font colour changes:
// the control's Color and the widget palette's background stay equal for both labels.
TEST_F(HoverQtTest, PointerMovesTurnTheTextRedAndBackLeaveBeforeEnter) {
    QTest::mouseMove(WidgetOf(a), QPoint(5, 5));
    EXPECT_EVENTUALLY_EQ(a.FontColor(), clRed);
    QTest::mouseMove(WidgetOf(b), QPoint(5, 5));
    EXPECT_EVENTUALLY_EQ(b.FontColor(), clRed);
    EXPECT_EQ(a.FontColor(), clLime);
    QTest::mouseMove(WidgetOf(window), QPoint(190, 55));
    EXPECT_EVENTUALLY_EQ(b.FontColor(), clLime);
    EXPECT_EQ(log.Entries, (std::vector<std::string>{"enter a", "leave a", "enter b", "leave b"}));
    EXPECT_EQ(a.Color(), b.Color()); // background stays
    EXPECT_EQ(WidgetOf(a)->palette().color(QPalette::Window),
              WidgetOf(b)->palette().color(QPalette::Window));
}

// Waiting and processing events first lets repaints caused by the two colour assignments land
// before the counter is reset. With equal enter and leave colours, hovering then causes no paint.
TEST_F(HoverQtTest, EqualColorsRepaintNothing) {
    a.SetColorLeave(clBlack);
    a.SetColorEnter(clBlack);
    QApplication::processEvents();
    QTest::qWait(20);
    log.Paints = 0;
    QTest::mouseMove(WidgetOf(a), QPoint(5, 5));
    QTest::mouseMove(WidgetOf(window), QPoint(190, 55));
    QTest::qWait(50);
    EXPECT_EQ(a.FontColor(), clBlack);
    EXPECT_EQ(log.Paints, 0);
    // The pointer is away from a, so the leave colour is the one shown: changing it changes what
    // is on screen and must bring a paint.
    a.SetColorLeave(clRed); // a real change does repaint
    EXPECT_EVENTUALLY_TRUE(log.Paints > 0);
}

// The window is never shown: the pointing-hand cursor is already on both widgets from
// construction.
TEST(HoverControlQtTest, TheWidgetsShowTheHand) {
    TForm window;
    THyperLabel label(&window);
    THyperTextBox box(&window);
    EXPECT_EQ(WidgetOf(label)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(WidgetOf(box)->cursor().shape(), Qt::PointingHandCursor);
}

} // namespace
