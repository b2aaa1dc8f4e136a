// SPDX-License-Identifier: MIT
// The window's pictures that are the Qt backend's own: the popup menu as Qt draws it, and
// the window on a scaled screen.
#include "MainFormFixture.h"
#include "platform/ui/qt/PixelScaling.h"
#include "platform/ui/qt/QtBackend.h"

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

QWidget* W(const TControl* control) {
    return platform::ui::qt::WidgetOf(*control);
}

void Save(const QImage& image, const char* name) {
    if (const char* dir = std::getenv("VANTOREL_SCREENSHOTS")) {
        image.save(QString(dir) + "/" + name + ".png");
    }
}

void RightClickAt(TControl* control, QPoint at) {
    QWidget* window = W(control)->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, W(control)->mapTo(window, at));
}

class ScreenshotQtTest : public ::testing::Test, public MainFormFixture {};

TEST_F(ScreenshotQtTest, ThePopupMenuAsQtDrawsIt) {
    Start();
    RightClickAt(Form().LblStatus, QPoint(20, 10));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    Save(menu->grab().toImage(), "popup-menu");
    menu->close();
}

// Run in a child process of its own, since the scale is fixed when the application starts.
TEST_F(ScreenshotQtTest, DISABLED_SaveTheWindowAtThisScale) {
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
        "--gtest_filter=ScreenshotQtTest.DISABLED_SaveTheWindowAtThisScale >/dev/null";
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
TEST_F(ScreenshotQtTest, AtTwiceTheScaleTheWindowIsTheSamePixelsEnlarged) {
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
