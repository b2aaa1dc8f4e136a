// SPDX-License-Identifier: MIT
// Window tests on the Windows backend, with the application object made as the program
// makes it.
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    platform::ui::TApplication application(argc, argv);
    application.Initialize();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
