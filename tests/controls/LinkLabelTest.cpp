// SPDX-License-Identifier: MIT
#include "controls/LinkLbl.h"
#include "platform/ui/Form.h"
#include "platform/ui/Services.h"
#include "platform/ui/Shell.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::ui;
using testing_support::LeftClick;
using testing_support::MousePress;
using testing_support::MouseRelease;

namespace {

class LinkLabelTest : public ::testing::Test {
protected:
    // The services are built from RecordingOpens so that every ShellOpen call is recorded. calls
    // is declared first, so it is built before, and destroyed after, the services and controls
    // that write to it.
    LinkLabelTest() : services(RecordingOpens()) {}

    Services RecordingOpens() {
        Services replaced = Services::Defaults();
        replaced.ShellOpen = [this](const std::string& target) {
            calls.push_back("open " + target);
        };
        return replaced;
    }

    // Recording mouse down and click alongside the opens makes their relative order visible to
    // each test.
    void SetUp() override {
        window.SetBounds(0, 0, 200, 50);
        link.SetCaption("Author");
        link.SetBounds(10, 10, 80, 20);
        link.OnMouseDown = [this](TObject*, TMouseButton, int, int) {
            calls.push_back("mouse down");
        };
        link.OnClick = [this](TObject*) { calls.push_back("click"); };
        window.Show();
        ASSERT_TRUE(testing_support::WaitShown(window));
    }
    std::vector<std::string> calls;
    ScopedServices services;
    TForm window;
    TLinkLabel link{&window};
};

TEST_F(LinkLabelTest, ANewLinkIsBlueUnderlinedWithTheHandAndOpensHttp) {
    EXPECT_TRUE(link.AutoColors());
    EXPECT_EQ(link.ColorUnvisited(), clBlue);
    EXPECT_EQ(link.ColorVisited(), clPurple);
    EXPECT_EQ(link.HREF(), "http://");
    EXPECT_FALSE(link.Visited());
    EXPECT_EQ(link.FontColor(), clBlue);
    EXPECT_TRUE(link.Font().Underline());
    EXPECT_EQ(link.Cursor(), crHandPoint);
    LeftClick(link, {5, 5});
    EXPECT_EQ(calls, (std::vector<std::string>{"mouse down", "open http://", "click"}));
}

// With AutoColors on, the shown colour is blue or purple whatever is stored. With it off, the
// stored lime or green is shown, chosen by Visited.
TEST_F(LinkLabelTest, TheColourFollowsItsTable) {
    struct Case {
        bool autoColors;
        bool visited;
        TColor expected;
    } cases[] = {{true, false, clBlue},
                 {true, true, clPurple},
                 {false, false, clLime},
                 {false, true, clGreen}};
    link.SetColorUnvisited(clLime); // AutoColors on: stored, not shown
    link.SetColorVisited(clGreen);
    EXPECT_EQ(link.FontColor(), clBlue);
    for (const auto& c : cases) {
        link.SetAutoColors(c.autoColors);
        link.SetVisited(c.visited);
        EXPECT_EQ(link.FontColor(), c.expected) << c.autoColors << c.visited;
    }
    link.SetColorVisited(clRed); // AutoColors off now: shown at once
    EXPECT_EQ(link.FontColor(), clRed);
}

// Visited false and AutoColors true are already the current values, and ColorVisited is not the
// colour in use, so none of the three recolours the label and the lime set directly stays.
TEST_F(LinkLabelTest, AssigningTheValueItHasKeepsAColourSetDirectly) {
    link.SetFontColor(clLime);
    link.SetVisited(false);
    link.SetAutoColors(true);
    link.SetColorVisited(clRed);
    EXPECT_EQ(link.FontColor(), clLime);
}

// Every left press opens the target, even when released elsewhere, which gives no click. A right
// press gives only mouse down. Opening never sets Visited.
TEST_F(LinkLabelTest, EachLeftPressOpensAgainAndOnlyTheReleaseOverItClicks) {
    link.SetHREF("mailto:someone@vantorel.example");
    MousePress(link, {5, 5}, TMouseButton::mbLeft);
    MouseRelease(link, {150, 40}, TMouseButton::mbLeft); // released elsewhere
    LeftClick(link, {5, 5});
    MousePress(link, {5, 5}, TMouseButton::mbRight);
    MouseRelease(link, {5, 5}, TMouseButton::mbRight);
    EXPECT_EQ(calls, (std::vector<std::string>{"mouse down", "open mailto:someone@vantorel.example",
                                               "mouse down", "open mailto:someone@vantorel.example",
                                               "click", "mouse down"}));
    EXPECT_FALSE(link.Visited());
    link.SetHREF("");
    LeftClick(link, {5, 5});
    // The second-to-last entry is checked because the click entry follows the open.
    EXPECT_EQ(calls.at(calls.size() - 2), "open "); // an empty target goes as it is
}

} // namespace
