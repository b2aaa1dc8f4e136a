// SPDX-License-Identifier: MIT
// Widget tests run on the Qt backend with a real application object on the offscreen
// platform.
#include "platform/ui/Application.h"

#include <QApplication>
#include <QStyleFactory>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::ui::TApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Windows"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
