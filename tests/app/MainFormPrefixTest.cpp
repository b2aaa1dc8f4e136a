// SPDX-License-Identifier: MIT
// The window's errors that come from the Wine prefix's own files.
#include "MainFormFixture.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing_support::MainFormFixture;
using testing_support::WriteFile;

class MainFormPrefixTest : public ::testing::Test, public MainFormFixture {};

TEST_F(MainFormPrefixTest, AFailedWriteOnChoosingChangesNothingElse) {
    Start();
    ClickCheckBox(1);
    WriteFile(Prefix().SystemReg(), "not a registry\n");
    ClickCheckBox(3);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "Failed to set data for 'Server List'");
    EXPECT_EQ(OnDisk().CurrentServer.str(), "GamePulse");
    EXPECT_EQ(Status(), "Current Server - GamePulse");
    EXPECT_TRUE(testing_support::IsOnScreen(Form()));
}

// The reason of a failed save names the host file and the system's word for what failed.
TEST_F(MainFormPrefixTest, AFailedSaveNamesTheHostFile) {
    Start();
    fs::remove(Prefix().DataFile());
    fs::create_directory(Prefix().DataFile());
    ClickCheckBox(2);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].rfind("Cannot save file C:\\WINDOWS\\Vantorel.dat: ", 0), 0u);
    EXPECT_TRUE(Errors[0].ends_with("/drive_c/windows/Vantorel.dat: Is a directory.")) << Errors[0];
}

} // namespace
