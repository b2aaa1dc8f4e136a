// SPDX-License-Identifier: MIT
// The window as a player sees it, in each mode: checked against the layout's colours and
// places, and saved as pictures when VANTOREL_SCREENSHOTS names a folder.
#include "MainFormFixture.h"
#include "platform/ui/qt/PixelScaling.h"
#include "platform/ui/qt/QtBackend.h"
#include "support/EventuallyExpect.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace platform::ui;

namespace {

using testing_support::MainFormFixture;
using testing_support::W;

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
    QImage list = W(&Form())->grab().toImage();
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
    QImage entry = W(&Form())->grab().toImage();
    Save(entry, "entry-mode");
    EXPECT_EQ(At(entry, 10, 16), QColor(0, 0, 0)); // the panel covers the list
    EXPECT_EQ(At(entry, 285, 78), QColor(0, 0, 0));
    EXPECT_EQ(At(entry, 60, 12 + 14), QColor(255, 255, 255)); // the name box

    Form().About1->Click();
    QImage about = W(&Form())->grab().toImage();
    Save(about, "about-mode");
    EXPECT_EQ(At(about, 248, 100), QColor(6, 0, 66));                    // OK in Launch's place
    EXPECT_EQ(At(about, 8 + 10 + 8, 14 + 6 + 6), QColor(255, 255, 255)); // the icon's white sheet

    Form().BtnAboutOK->OnClick(Form().BtnAboutOK);
    Form().BtnCancel->OnClick(Form().BtnCancel);
    QTest::mouseMove(W(Form().BtnLaunchSC), QPoint(10, 10));
    EXPECT_EVENTUALLY_EQ(Form().BtnLaunchSC->FontColor(), clRed);
    Save(W(&Form())->grab().toImage(), "hover-launch");

    RightClickAt(Form().LblStatus, QPoint(20, 10));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    Save(menu->grab().toImage(), "popup-menu");
    menu->close();
}

// Run in a child process of its own, since the scale is fixed when the application starts.
TEST_F(ScreenshotTest, DISABLED_SaveTheWindowAtThisScale) {
    platform::ui::qt::PaintEveryWidgetAtScaleOne();
    Start();
    Form().About1->Click();
    std::string file = std::getenv("VANTOREL_SCALED_SHOT");
    W(&Form())->grab().toImage().save(QString::fromStdString(file + "-window.png"));
    RightClickAt(Form().LblStatus, QPoint(20, 10));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    menu->grab().toImage().save(QString::fromStdString(file + "-menu.png"));
    menu->close();
}

struct Shots {
    QImage window;
    QImage menu;
};

Shots ShotsAtScale(const std::string& scale, const std::filesystem::path& file) {
    std::string command =
        "QT_SCALE_FACTOR=" + scale + " VANTOREL_SCALED_SHOT='" + file.string() + "' /proc/" +
        std::to_string(getpid()) +
        "/exe --gtest_also_run_disabled_tests "
        "--gtest_filter=ScreenshotTest.DISABLED_SaveTheWindowAtThisScale >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    auto load = [&file](const char* part) {
        return QImage(QString::fromStdString(file.string() + part))
            .convertToFormat(QImage::Format_RGB32);
    };
    return {load("-window.png"), load("-menu.png")};
}

QImage Doubled(const QImage& image) {
    return image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Text, check boxes and the picture are set as at scale 1, only larger: every pixel doubled.
TEST_F(ScreenshotTest, AtTwiceTheScaleTheWindowIsTheSamePixelsEnlarged) {
    Shots single = ShotsAtScale("1", Prefix().Dir() / "single");
    Shots twice = ShotsAtScale("2", Prefix().Dir() / "twice");
    Save(twice.window, "about-mode-2x");
    Save(twice.menu, "popup-menu-2x");
    ASSERT_EQ(single.window.size(), QSize(296, 120));
    ASSERT_EQ(twice.window.size(), QSize(592, 240));
    EXPECT_EQ(twice.window, Doubled(single.window));
    ASSERT_FALSE(single.menu.isNull());
    // The menu's items; its frame belongs to the desktop's window system.
    QRect items = single.menu.rect().adjusted(4, 4, -4, -4);
    EXPECT_EQ(twice.menu.copy(QRect(items.topLeft() * 2, items.size() * 2)),
              Doubled(single.menu.copy(items)));
}

} // namespace
