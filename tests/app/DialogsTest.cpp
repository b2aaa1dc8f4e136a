// SPDX-License-Identifier: MIT
// The program's questions and its error box as the platform shows them, answered as a user
// answers them, on whichever backend the tests are built with.
#include "platform/ui/Dialogs.h"
#include "platform/ui/Application.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace platform::ui;
using testing_support::AnswerMessageBox;
using testing_support::MessageBoxSeen;

namespace {

// press is the index of the button pressed in shown order, so press 0 expects mrYes and press 1
// expects mrNo from answers.
TEST(DialogsTest, ConfirmationIsAYesNoQuestionCentredOnTheScreen) {
    const std::vector<TModalResult> answers = {TModalResult::mrYes, TModalResult::mrNo};
    for (int press : {0, 1}) {
        // Starts at mrCancel, which is neither expected answer, so the answer check fails if the
        // dialog's result is never stored.
        TModalResult answer = TModalResult::mrCancel;
        MessageBoxSeen seen = AnswerMessageBox(
            [&answer] {
                answer = MessageDlg("Delete GX?", TMsgDlgType::mtConfirmation,
                                    {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
            },
            press);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(answer, answers[static_cast<std::size_t>(press)]);
        EXPECT_EQ(seen.title, "Confirm");
        EXPECT_EQ(seen.text, "Delete GX?");
        // The ampersand marks each caption's access letter; the warning's OK and Cancel below have
        // none.
        EXPECT_EQ(seen.buttons, (std::vector<std::string>{"&Yes", "&No"}));
        EXPECT_TRUE(seen.centred);
    }
}

TEST(DialogsTest, WarningIsOkCancelAndEscapeDoesNotProceed) {
    TModalResult answer = TModalResult::mrCancel;
    MessageBoxSeen seen = AnswerMessageBox(
        [&answer] {
            answer = MessageDlg("This will reset ALL servers!", TMsgDlgType::mtWarning,
                                {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel});
        },
        -1);
    ASSERT_TRUE(seen.shown);
    EXPECT_NE(answer, TModalResult::mrOK);
    EXPECT_EQ(seen.title, "Warning");
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"OK", "Cancel"}));
}

// A full stop is added only when the last character's code is above that of '.': "t" and "?" get
// one, "'" ends below it and gets none, "." itself gets none, and an empty message stays empty.
TEST(ErrorBoxTest, AFullStopIsAddedOnlyAfterCharactersThatSortAfterIt) {
    struct Case {
        const char* message;
        const char* shown;
    } cases[] = {{"Cannot create file C:\\WINDOWS\\Vantorel.dat",
                  "Cannot create file C:\\WINDOWS\\Vantorel.dat."},
                 {"Failed to set data for 'Server List'", "Failed to set data for 'Server List'"},
                 {"Done.", "Done."},
                 {"Why?", "Why?."},
                 {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ui::ErrorBoxText(c.message), c.shown);
    }
}

TEST(ErrorBoxTest, TheGuardShowsTheErrorInTheApplicationsBox) {
    // The error box takes the application's title as its own title, so it must be set before Guard
    // runs.
    platform::ui::SetApplicationTitle("Vantorel");
    MessageBoxSeen seen = AnswerMessageBox(
        [] {
            platform::ui::Guard(
                [] { throw std::runtime_error("Cannot create file C:\\WINDOWS\\Vantorel.dat"); });
        },
        0);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Vantorel");
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"OK"}));
    // The exception's text appears with ErrorBoxText's full stop added, because it ends in "t".
    EXPECT_EQ(seen.text, "Cannot create file C:\\WINDOWS\\Vantorel.dat.");
}

} // namespace
