// SPDX-License-Identifier: MIT
// The label-buttons' and boxes' hover colours under the pointer, on whichever backend the
// tests are built with.
#include "controls/HyperLabel.h"
#include "controls/HyperTextBox.h"
#include "platform/ui/Form.h"
#include "support/EventuallyExpect.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

using namespace platform::ui;
using testing_support::MoveMouse;

namespace {

class HoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.SetBounds(0, 0, 200, 60);
        for (THyperLabel* label : {&a, &b}) {
            label->SetCaption("Button");
            label->SetColorLeave(clLime);
            label->SetColorEnter(clRed);
        }
        a.SetBounds(10, 10, 60, 20);
        b.SetBounds(100, 10, 60, 20);
        window.Show();
        ASSERT_TRUE(testing_support::WaitShown(window));
        MoveMouse(window, {190, 55});
    }

    TForm window;
    THyperLabel a{&window};
    THyperLabel b{&window};
};

TEST_F(HoverTest, AssigningColorsWhileThePointerIsOver) {
    MoveMouse(a, {5, 5});
    EXPECT_EVENTUALLY_EQ(a.FontColor(), clRed);
    a.SetColorLeave(clBlue); // shows at once, pointer or not
    EXPECT_EQ(a.FontColor(), clBlue);
    a.SetColorEnter(clPurple); // waits for the next enter
    EXPECT_EQ(a.FontColor(), clBlue);
    MoveMouse(window, {190, 55});
    EXPECT_EVENTUALLY_EQ(a.FontColor(), clBlue);
    MoveMouse(a, {5, 5});
    EXPECT_EVENTUALLY_EQ(a.FontColor(), clPurple);
}

TEST(HoverControlTest, NewControlsKeepTheirBaseColourUntilTheFirstEnter) {
    TForm window;
    window.SetBounds(0, 0, 200, 60);
    window.SetFontColor(clGreen); // the base controls take their text colour from here
    THyperLabel label(&window);
    THyperTextBox box(&window);
    label.SetBounds(0, 0, 80, 20);
    box.SetBounds(100, 0, 80, 20);
    for (TColor c : {label.ColorLeave(), label.ColorEnter(), box.ColorLeave(), box.ColorEnter()}) {
        EXPECT_EQ(c, clBlack);
    }
    EXPECT_EQ(label.FontColor(), clGreen);
    EXPECT_EQ(box.FontColor(), clGreen);
    EXPECT_EQ(label.Cursor(), crHandPoint);
    EXPECT_EQ(box.Cursor(), crHandPoint);
    window.Show();
    ASSERT_TRUE(testing_support::WaitShown(window));
    MoveMouse(label, {5, 5});
    EXPECT_EVENTUALLY_EQ(label.FontColor(), clBlack);
    MoveMouse(box, {5, 5});
    EXPECT_EVENTUALLY_EQ(box.FontColor(), clBlack);
    EXPECT_EQ(label.FontColor(), clBlack); // black away from it as well
    label.SetFontColor(RGBColor(1, 2, 3)); // a colour put on the font directly stays...
    testing_support::ProcessEvents();
    EXPECT_EQ(label.FontColor(), RGBColor(1, 2, 3));
    MoveMouse(label, {5, 5}); // ...until the next enter
    EXPECT_EVENTUALLY_EQ(label.FontColor(), clBlack);
}

TEST(HoverControlTest, HiddenControlsNeverChangeDisabledOnesDo) {
    TForm window;
    window.SetBounds(0, 0, 200, 60);
    THyperLabel hidden(&window);
    THyperLabel disabled(&window);
    for (THyperLabel* l : {&hidden, &disabled}) {
        l->SetColorLeave(clLime);
        l->SetColorEnter(clRed);
    }
    hidden.SetBounds(0, 0, 80, 20);
    disabled.SetBounds(100, 0, 80, 20);
    disabled.SetEnabled(false);
    window.Show();
    hidden.Hide();
    ASSERT_TRUE(testing_support::WaitShown(window));
    MoveMouse(window, {5, 5});
    MoveMouse(disabled, {5, 5});
    EXPECT_EVENTUALLY_EQ(disabled.FontColor(), clRed);
    EXPECT_EQ(hidden.FontColor(), clLime);
}

// The platform tells a window of its own when the pointer leaves it (on Windows only when
// asked to, through TrackMouseEvent).
TEST(HoverControlTest, ABoxTurnsBackWhenThePointerLeavesItsWindow) {
    TForm window;
    window.SetBounds(0, 0, 200, 60);
    THyperTextBox box(&window);
    box.SetBounds(10, 10, 80, 20);
    box.SetColorLeave(clLime);
    box.SetColorEnter(clRed);
    window.Show();
    ASSERT_TRUE(testing_support::WaitShown(window));
    MoveMouse(window, {150, 40});
    for (int round = 0; round < 2; ++round) {
        MoveMouse(box, {5, 5});
        EXPECT_EVENTUALLY_EQ(box.FontColor(), clRed);
        MoveMouse(window, {150, 40});
        EXPECT_EVENTUALLY_EQ(box.FontColor(), clLime);
    }
}

} // namespace
