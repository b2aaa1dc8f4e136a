// The window as a player sees it, in each mode: checked against the layout's colours and
// places, and saved as pictures when VANTOREL_SCREENSHOTS names a folder.
#include "MainFormFixture.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using testing_support::MainFormFixture;

void Save(const QImage& image, const char* name) {
    if (const char* dir = std::getenv("VANTOREL_SCREENSHOTS")) {
        image.save(QString(dir) + "/" + name + ".png");
    }
}

QColor At(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

class ScreenshotTest : public ::testing::Test, public MainFormFixture {};

TEST_F(ScreenshotTest, EachModeLooksAsLaidOut) {
    Start();
    QImage list = Form().grab().toImage();
    Save(list, "list-mode");
    EXPECT_EQ(list.size(), QSize(296, 120));
    EXPECT_EQ(At(list, 295, 60), QColor(0, 0, 0));  // the strip right of the 294-pixel picture
    EXPECT_EQ(At(list, 15, 106), QColor(6, 0, 66)); // the status line's lower left corner
    EXPECT_EQ(At(list, 209, 78),
              QColor(55, 55, 85));                   // the list's lower right corner, no scroll bar
    EXPECT_EQ(At(list, 218, 17), QColor(6, 0, 66));  // Add's corner
    EXPECT_EQ(At(list, 277, 52), QColor(6, 0, 66));  // Delete's far corner
    EXPECT_EQ(At(list, 213, 40), At(list, 213, 45)); // the gap left of the buttons is picture

    Form().BtnAdd->OnClick(Form().BtnAdd);
    QImage entry = Form().grab().toImage();
    Save(entry, "entry-mode");
    EXPECT_EQ(At(entry, 10, 16), QColor(0, 0, 0)); // the panel covers the list
    EXPECT_EQ(At(entry, 285, 78), QColor(0, 0, 0));
    EXPECT_EQ(At(entry, 60, 12 + 14), QColor(255, 255, 255)); // the name box

    Form().About1->trigger();
    QImage about = Form().grab().toImage();
    Save(about, "about-mode");
    EXPECT_EQ(At(about, 248, 100), QColor(6, 0, 66));                    // OK in Launch's place
    EXPECT_EQ(At(about, 8 + 10 + 8, 14 + 6 + 6), QColor(255, 255, 255)); // the icon's white sheet

    Form().BtnAboutOK->OnClick(Form().BtnAboutOK);
    Form().BtnCancel->OnClick(Form().BtnCancel);
    QTest::mouseMove(Form().BtnLaunchSC, QPoint(10, 10));
    QTRY_COMPARE(Form().BtnLaunchSC->FontColor(), clRed);
    Save(Form().grab().toImage(), "hover-launch");

    RightClickAt(Form().LblStatus, QPoint(20, 10));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    Save(menu->grab().toImage(), "popup-menu");
    menu->close();
}

} // namespace
