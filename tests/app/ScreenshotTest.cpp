// SPDX-License-Identifier: MIT
// The window as a player sees it, in each mode, on whichever backend the tests are built
// with: checked against the layout's colours and places, and saved as pictures when
// VANTOREL_SCREENSHOTS names a folder.
#include "MainFormFixture.h"
#include "support/EventuallyExpect.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::ui;

namespace {

using testing_support::MainFormFixture;
using testing_support::SaveScreenshot;
using testing_support::Snapshot;

class ScreenshotTest : public ::testing::Test, public MainFormFixture {};

TEST_F(ScreenshotTest, EachModeLooksAsLaidOut) {
    Start();
    TBitmap list = Snapshot(Form());
    SaveScreenshot(list, "list-mode");
    ASSERT_EQ(list.Width(), 296);
    ASSERT_EQ(list.Height(), 120);
    EXPECT_EQ(list.Pixel(295, 60), RGBColor(0, 0, 0));  // the strip right of the 294-pixel picture
    EXPECT_EQ(list.Pixel(15, 106), RGBColor(6, 0, 66)); // the status line's lower left corner
    EXPECT_EQ(list.Pixel(209, 78),
              RGBColor(55, 55, 85)); // the list's lower right corner, no scroll bar
    EXPECT_EQ(list.Pixel(218, 17), RGBColor(6, 0, 66));  // Add's corner
    EXPECT_EQ(list.Pixel(277, 52), RGBColor(6, 0, 66));  // Delete's far corner
    EXPECT_EQ(list.Pixel(213, 40), list.Pixel(213, 45)); // the gap left of the buttons is picture
    // The current entry's check mark: its box differs from the others', which are alike.
    auto boxPixels = [this, &list](int row) {
        TPoint box = testing_support::CheckBoxPoint(*Form().ServerList, row);
        std::vector<TColor> pixels;
        for (int y = box.Y - 4; y <= box.Y + 4; ++y) {
            for (int x = box.X - 4; x <= box.X + 4; ++x) {
                pixels.push_back(
                    list.Pixel(x + Form().ServerList->Left(), y + Form().ServerList->Top()));
            }
        }
        return pixels;
    };
    EXPECT_NE(boxPixels(0), boxPixels(1));
    EXPECT_EQ(boxPixels(1), boxPixels(2));
    // The status line's text, white on its blue.
    int statusText = 0;
    TRect status = Form().LblStatus->BoundsRect();
    for (int y = status.Top; y < status.Bottom; ++y) {
        for (int x = status.Left; x < status.Right; ++x) {
            statusText += list.Pixel(x, y) != RGBColor(6, 0, 66) ? 1 : 0;
        }
    }
    EXPECT_GT(statusText, 50);

    Form().BtnAdd->OnClick(Form().BtnAdd);
    TBitmap entry = Snapshot(Form());
    SaveScreenshot(entry, "entry-mode");
    EXPECT_EQ(entry.Pixel(10, 16), RGBColor(0, 0, 0)); // the panel covers the list
    EXPECT_EQ(entry.Pixel(285, 78), RGBColor(0, 0, 0));
    EXPECT_EQ(entry.Pixel(60, 12 + 14), RGBColor(255, 255, 255)); // the name box

    Form().About1->Click();
    TBitmap about = Snapshot(Form());
    SaveScreenshot(about, "about-mode");
    EXPECT_EQ(about.Pixel(248, 100), RGBColor(6, 0, 66)); // OK in Launch's place
    EXPECT_EQ(about.Pixel(8 + 10 + 8, 14 + 6 + 6),
              RGBColor(255, 255, 255)); // the icon's white sheet

    Form().BtnAboutOK->OnClick(Form().BtnAboutOK);
    Form().BtnCancel->OnClick(Form().BtnCancel);
    testing_support::MoveMouse(*Form().BtnLaunchSC, {10, 10});
    EXPECT_EVENTUALLY_EQ(Form().BtnLaunchSC->FontColor(), clRed);
    SaveScreenshot(Snapshot(Form()), "hover-launch");
}

} // namespace
