// SPDX-License-Identifier: MIT
// The window's behaviour through the user's input, on whichever backend the tests are built
// with (support/WindowDriver.h).
#include "MainFormFixture.h"
#include "catalog/Catalog.h"
#include "catalog/DefaultServers.h"
#include "gamelink/GameServerSetting.h"
#include "support/EventuallyExpect.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

using namespace platform::ui;

namespace {

namespace fs = std::filesystem;
using testing_support::MainFormFixture;
using testing_support::ReadFile;
using testing_support::WriteFile;
using Items = std::vector<int>;

// Each test gets a fresh fixture: a new prefix, new services and a freshly reset server file and
// records.
class MainFormTest : public ::testing::Test, public MainFormFixture {
protected:
    TMainForm& F() { return Form(); }
    // True only in the plain list view: both panels hidden, the launch button shown and the About
    // OK button hidden.
    bool ListMode() {
        return !F().AddPanel->Visible() && !F().AboutPanel->Visible() &&
               F().BtnLaunchSC->Visible() && !F().BtnAboutOK->Visible();
    }
};

TEST_F(MainFormTest, FirstStartShowsTheFactoryListWithTheCurrentServerChecked) {
    Start();
    // The factory list has four entries; index 0 is checked as current and nothing is selected,
    // which SelectedItem reports as -1.
    ASSERT_EQ(F().ServerList->Count(), 4);
    EXPECT_EQ(F().ServerList->ItemText(3), "X-Force");
    EXPECT_EQ(CheckedItems(), Items{0});
    EXPECT_EQ(SelectedItem(), -1);
    EXPECT_EQ(Status(), "Current Server - Battle.net (Default)");
    EXPECT_TRUE(ListMode());
    EXPECT_EQ(fs::file_size(Prefix().DataFile()), 2322u);
    // Start writes the game's key even though nothing was chosen.
    EXPECT_TRUE(SettingKeyExists()); // starting once leaves the key behind
    EXPECT_TRUE(Errors.empty());
    testing_support::WindowFrame frame = testing_support::FrameOf(F());
    EXPECT_EQ(frame.title, "Vantorel | 1.0");
    EXPECT_EQ(frame.clientWidth, 296);
    EXPECT_EQ(frame.clientHeight, 120);
    EXPECT_FALSE(frame.resizable);
    EXPECT_FALSE(frame.maximizable);
}
TEST_F(MainFormTest, TheGamesSettingPicksTheCurrentEntryAtStart) {
    // Written before Start, so start-up finds GX's list in the game's setting and checks GX, entry
    // 2.
    WriteGameServerSetting(defaults::GXIPs);
    Start();
    EXPECT_EQ(CheckedItems(), Items{2});
    EXPECT_EQ(Status(), "Current Server - GX");
}

// A way of choosing an entry, named for test output and parameter names.
struct ChooseCase {
    const char* name;
    std::function<void(MainFormFixture&, int)> choose;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const ChooseCase& c, std::ostream* os) {
    *os << c.name;
}

class ChooseTest : public MainFormTest, public ::testing::WithParamInterface<ChooseCase> {};

TEST_P(ChooseTest, ChoosingWritesTheSettingSavesAndMovesTheOnlyCheckMark) {
    Start();
    GetParam().choose(*this, 3);
    EXPECT_EQ(SelectedItem(), 3);
    EXPECT_EQ(CheckedItems(), Items{3});
    EXPECT_EQ(SettingOnDisk(), defaults::XForceIPs);
    EXPECT_EQ(OnDisk().CurrentServer.str(), "X-Force");
    EXPECT_EQ(Status(), "Current Server - X-Force");
    // Choosing the already current entry again still leaves exactly one check mark.
    GetParam().choose(*this, 3); // the current one again: the same on screen, written again
    EXPECT_EQ(CheckedItems(), Items{3});
    EXPECT_TRUE(Errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ChooseTest,
    ::testing::Values(ChooseCase{"CheckBox", [](MainFormFixture& f, int k) { f.ClickCheckBox(k); }},
                      ChooseCase{"DoubleClick",
                                 [](MainFormFixture& f, int k) { f.DoubleClick(k); }},
                      ChooseCase{"SpaceOnTheSelectedItem",
                                 [](MainFormFixture& f, int k) {
                                     // The text click only selects; Space then acts on the
                                     // selected item.
                                     f.ClickText(k);
                                     testing_support::PressSpace(*f.Form().ServerList);
                                 }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MainFormTest, AClickOnTheTextOnlySelects) {
    Start();
    ClickText(2);
    EXPECT_EQ(SelectedItem(), 2);
    EXPECT_EQ(CheckedItems(), Items{0});
    EXPECT_EQ(OnDisk().CurrentServer.str(), "Battle.net (Default)");
    // A click on the text changes neither the data file nor the game's setting.
    EXPECT_EQ(SettingOnDisk(), "<none>");
}

TEST_F(MainFormTest, AddingAnEntryWithTheRefusalsOnTheWay) {
    Start();
    Click(F().BtnAdd);
    EXPECT_TRUE(F().AddPanel->Visible());
    EXPECT_FALSE(F().BtnLaunchSC->Visible());
    EXPECT_EQ(Status(), "Add New Starcraft Server");
    Click(F().BtnOk);
    // With both boxes empty the IP message is the one left showing, while with an IP but no name
    // the name message shows.
    EXPECT_EQ(Status(), "Please enter a server IP"); // both empty: the second text stays
    F().IPbox->SetText("192.0.2.44");
    Click(F().BtnOk);
    EXPECT_EQ(Status(), "Please enter a server name");
    EXPECT_TRUE(F().AddPanel->Visible());
    // Typing 27 characters leaves 25 in the box, the box's limit; the list then shows the first
    // 20, "A name of twenty-fiv".
    testing_support::TypeText(*F().NameBox, "A name of twenty-five chars");
    EXPECT_EQ(F().NameBox->Text().size(), 25u);
    Click(F().BtnOk);
    EXPECT_TRUE(ListMode());
    ASSERT_EQ(F().ServerList->Count(), 5);
    EXPECT_EQ(F().ServerList->ItemText(4), "A name of twenty-fiv");
    EXPECT_EQ(CheckedItems(), Items{0});
    // List item k is stored in slot k+1, so the new item 4 lands in ServerIPs[5].
    EXPECT_EQ(OnDisk().ServerIPs[5].str(), "192.0.2.44");
    EXPECT_EQ(Status(), "Current Server - Battle.net (Default)");
}

TEST_F(MainFormTest, TenEntriesAreTheMost) {
    Start();
    // Adds S5 to S10, six entries beside the factory four, for ten in all; AddServer bypasses the
    // window, so the list is refreshed by hand.
    for (int i = 5; i <= 10; ++i) {
        AddServer("S" + std::to_string(i), "x");
    }
    F().RefreshServerList();
    Click(F().BtnAdd);
    EXPECT_EQ(Status(), "Too many servers!");
    EXPECT_TRUE(ListMode());
    // Selects the last of the ten, index 9, and deletes it with a queued Yes; at nine entries Add
    // opens its panel again.
    ClickText(9);
    Answers = {TModalResult::mrYes};
    Click(F().BtnDelete);
    Click(F().BtnAdd);
    EXPECT_TRUE(F().AddPanel->Visible());
}

TEST_F(MainFormTest, EditingAndDeletingRefuseTheFirstEntryAndNeedASelection) {
    Start();
    // With nothing selected, Edit and Delete leave the status unchanged and ask nothing.
    Click(F().BtnEdit);
    Click(F().BtnDelete);
    EXPECT_EQ(Status(), "Current Server - Battle.net (Default)"); // nothing selected: nothing
    EXPECT_TRUE(Questions.empty());
    ClickText(0);
    Click(F().BtnEdit);
    EXPECT_EQ(Status(), "Can not edit Battle.net");
    Click(F().BtnDelete);
    EXPECT_EQ(Status(), "Can not delete Battle.net");
    EXPECT_TRUE(ListMode());
    EXPECT_EQ(F().ServerList->Count(), 4);
}

TEST_F(MainFormTest, EditingTheCurrentEntrysListKeepsItCurrent) {
    Start();
    ClickCheckBox(1);
    Click(F().BtnEdit);
    EXPECT_EQ(Status(), "Edit Starcraft Server");
    EXPECT_EQ(F().NameBox->Text(), "GamePulse");
    EXPECT_EQ(F().IPbox->Text(), defaults::GamePulseIPs);
    F().IPbox->SetText("198.51.100.77");
    Click(F().BtnOk);
    EXPECT_TRUE(ListMode());
    EXPECT_EQ(F().ServerList->ItemText(1), "GamePulse");
    EXPECT_EQ(CheckedItems(), Items{1});
    EXPECT_EQ(OnDisk().ServerIPs[2].str(), "198.51.100.77");
    // The edit reaches the data file, but the game's setting keeps the old list until the entry is
    // chosen again.
    EXPECT_EQ(SettingOnDisk(), defaults::GamePulseIPs); // not rewritten until chosen again
}

// Lists longer than the boxes' typing limit come from older versions, other copies of the
// program or a hand-edited file; showing them for editing must not cut them.
TEST_F(MainFormTest, EditThenOkKeepsALongEntryByteForByte) {
    // A 59-character list and a 200-character list that fills the stored field; both are longer
    // than the IP box's 25-character typing limit.
    const std::string lists[] = {
        "192.0.2.1;192.0.2.2;192.0.2.3;192.0.2.4;192.0.2.5;192.0.2.6", // 59
        "198.51.100.200;" + std::string(185, 'a'),                     // 200: the field is full
    };
    Start();
    for (const std::string& ips : lists) {
        AddServer("Twenty characters!!!", ips); // the name at its full 20 too
    }
    // A second Start replaces the window, so the new one loads these entries from the file.
    Start(); // as loaded from the file
    for (int slot : {5, 6}) {
        const std::string& ips = lists[slot - 5];
        // Slot 5 is list index 4 and slot 6 is list index 5.
        ClickText(slot - 1);
        Click(F().BtnEdit);
        EXPECT_EQ(F().IPbox->Text(), ips);
        Click(F().BtnOk);
        EXPECT_TRUE(ListMode());
        EXPECT_EQ(OnDisk().ServerIPs[slot].str(), ips);
        EXPECT_EQ(OnDisk().ServerNames[slot].str(), "Twenty characters!!!");
    }
}

TEST_F(MainFormTest, TheBoxesLimitOnlyWhatTheUserPutsIn) {
    using Put = std::function<void(const TControl&, const std::string&)>;
    struct Way {
        const char* name;
        Put put;
    } ways[] = {
        {"typing", testing_support::TypeText},
        {"pasting", testing_support::PasteText},
    };
    const std::string overLong(30, 'x');
    Start();
    Click(F().BtnAdd);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Both boxes take at most 25 typed characters: 22 y's plus "abcdef" keeps only "abc", and
        // at 29 or 30 characters nothing is added.
        for (THyperTextBox* box : {F().NameBox, F().IPbox}) {
            box->SetText(overLong); // set by the program: kept whole
            testing_support::PutCaretAtEnd(*box);
            way.put(*box, "abc");
            EXPECT_EQ(box->Text(), overLong);
            testing_support::PressBackspace(*box); // still over the limit: still nothing goes in
            way.put(*box, "abc");
            EXPECT_EQ(box->Text(), std::string(29, 'x'));
            box->SetText(std::string(22, 'y'));
            testing_support::PutCaretAtEnd(*box);
            way.put(*box, "abcdef");
            EXPECT_EQ(box->Text(), std::string(22, 'y') + "abc");
        }
    }
    F().NameBox->SetText(overLong);
    // Typing over a full selection replaces it, so "New" fits even though the text was over the
    // limit.
    testing_support::SelectAll(*F().NameBox); // typing over it all fits again
    testing_support::TypeText(*F().NameBox, "New");
    EXPECT_EQ(F().NameBox->Text(), "New");
}

// GX was current; after the rename no entry carries its name, so the first entry becomes current.
TEST_F(MainFormTest, RenamingTheCurrentEntryFallsBackToTheFirst) {
    Start();
    ClickCheckBox(2);
    Click(F().BtnEdit);
    F().NameBox->SetText("GX Renamed");
    Click(F().BtnOk);
    EXPECT_EQ(CheckedItems(), Items{0});
    EXPECT_EQ(Status(), "Current Server - Battle.net (Default)");
    EXPECT_EQ(OnDisk().CurrentServer.str(), "Battle.net (Default)");
}

TEST_F(MainFormTest, CancelStoresNothing) {
    Start();
    ClickText(3);
    Click(F().BtnEdit);
    F().NameBox->SetText("Changed");
    Click(F().BtnCancel);
    EXPECT_TRUE(ListMode());
    EXPECT_EQ(Status(), "Current Server - Battle.net (Default)");
    EXPECT_EQ(OnDisk().ServerNames[4].str(), "X-Force");
    // Cancel hides the panel without storing anything, yet leaves the typed text in the boxes.
    EXPECT_EQ(F().NameBox->Text(), "Changed"); // the boxes keep their texts
}

TEST_F(MainFormTest, DeleteAsksFirstAndTheCurrentEntryFallsBack) {
    Start();
    ClickCheckBox(2);
    Answers = {TModalResult::mrNo};
    Click(F().BtnDelete);
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0], "Delete GX?");
    EXPECT_EQ(F().ServerList->Count(), 4);
    EXPECT_EQ(Status(), "Current Server - GX");
    Answers = {TModalResult::mrYes};
    Click(F().BtnDelete);
    EXPECT_EQ(F().ServerList->Count(), 3);
    EXPECT_EQ(F().ServerList->ItemText(2), "X-Force");
    EXPECT_EQ(CheckedItems(), Items{0});
    EXPECT_EQ(Status(), "Current Server - Battle.net (Default)");
    // Deleting does not touch the game's setting.
    EXPECT_EQ(SettingOnDisk(), defaults::GXIPs); // the game keeps the deleted entry's list
}

// Another writer's save: a new file renamed over the data file.
void ReplaceDataFile(const fs::path& file, const TServerData& record) {
    // Written beside the file and then renamed over it, so the data file is replaced by a new file
    // in one step, as another writer's save would do.
    fs::path temp = file.string() + ".theirs";
    WriteFile(temp, std::string(reinterpret_cast<const char*>(&record), sizeof record));
    fs::rename(temp, file);
}

// The file changed while the question was open (GamePulse deleted elsewhere, so X-Force
// now stands where GX stood): the answer deletes nothing it was not asked about.
TEST_F(MainFormTest, ADeleteAnsweredAfterTheFileChangedDeletesNothingElse) {
    Start();
    ClickText(2);
    TServerData theirs = OnDisk();
    // Shifts slots 3 and 4 down one place and empties slot 4: GamePulse in slot 2 is gone, and
    // X-Force now stands in slot 3, the selected list index 2.
    theirs.ServerNames[2] = theirs.ServerNames[3].view();
    theirs.ServerIPs[2] = theirs.ServerIPs[3].view();
    theirs.ServerNames[3] = theirs.ServerNames[4].view();
    theirs.ServerIPs[3] = theirs.ServerIPs[4].view();
    theirs.ServerNames[4].Length = 0;
    // A copy of the fixture's services with only the dialog replaced; the ScopedServices in the
    // block below puts the previous services back when it ends.
    Services answering = CurrentServices();
    answering.MessageDialog = [&](const std::string& text, TMsgDlgType,
                                  const std::vector<TMsgDlgBtn>&) {
        Questions.push_back(text);
        // The file changes while the question is open, and pending events are delivered before the
        // answer returns.
        ReplaceDataFile(Prefix().DataFile(), theirs);
        testing_support::ProcessEvents(); // what a modal loop would deliver meanwhile
        return TModalResult::mrYes;
    };
    {
        ScopedServices scoped(answering);
        Click(F().BtnDelete);
    }
    ASSERT_EQ(Questions, std::vector<std::string>{"Delete GX?"});
    // Byte for byte the other writer's file: the Yes deleted nothing, because the selected place
    // no longer holds GX.
    EXPECT_EQ(ReadFile(Prefix().DataFile()),
              std::string(reinterpret_cast<const char*>(&theirs), sizeof theirs));
    // The list shows the three entries the file now holds.
    ASSERT_EQ(F().ServerList->Count(), 3);
    EXPECT_EQ(F().ServerList->ItemText(2), "X-Force");
    EXPECT_TRUE(Errors.empty());
}

// Another window added an entry the watch has not told yet: this window's entry goes
// beside it.
TEST_F(MainFormTest, AnEntryAddedIsAddedToWhatTheFileHoldsNow) {
    Start();
    TServerData theirs = OnDisk();
    // Slot 5 is the first free slot after the factory four.
    theirs.ServerNames[5] = "FromB";
    theirs.ServerIPs[5] = "192.0.2.5";
    ReplaceDataFile(Prefix().DataFile(), theirs);
    Click(F().BtnAdd);
    F().NameBox->SetText("FromA");
    F().IPbox->SetText("192.0.2.1");
    Click(F().BtnOk);
    EXPECT_EQ(OnDisk().ServerNames[5].str(), "FromB");
    // The new entry goes into the next free slot after the other window's entry, not over it.
    EXPECT_EQ(OnDisk().ServerNames[6].str(), "FromA");
    ASSERT_EQ(F().ServerList->Count(), 6);
    EXPECT_EQ(F().ServerList->ItemText(4), "FromB");
}

TEST_F(MainFormTest, ResetAsksAndRebuildsEitherWayLeavingAnOpenPanelOpen) {
    Start();
    ClickText(1);
    Click(F().BtnEdit);
    F().NameBox->SetText("Half typed");
    AddServer("Extra", "x");
    // A cancelled reset keeps all five entries, including the one added by AddServer.
    Answers = {TModalResult::mrCancel};
    F().ResetServers1->Click();
    EXPECT_EQ(Questions.back(), "This will reset ALL servers!");
    EXPECT_EQ(F().ServerList->Count(), 5);
    // After OK the factory four are back with entry 0 current, while the open edit panel and its
    // text are left as they were.
    Answers = {TModalResult::mrOK};
    F().ResetServers1->Click();
    EXPECT_EQ(F().ServerList->Count(), 4);
    EXPECT_EQ(CheckedItems(), Items{0});
    EXPECT_TRUE(F().AddPanel->Visible());
    EXPECT_EQ(F().NameBox->Text(), "Half typed");
    // OK now finds no selected entry: nothing is stored and the panel closes.
    Click(F().BtnOk);
    EXPECT_TRUE(ListMode());
    // Nothing was saved, so slot 2 still holds the factory GamePulse.
    EXPECT_EQ(OnDisk().ServerNames[2].str(), "GamePulse");
    EXPECT_TRUE(Errors.empty());
}

TEST_F(MainFormTest, AboutModeAlsoOverAnOpenEntryPanel) {
    Start();
    F().About1->Click();
    EXPECT_TRUE(F().AboutPanel->Visible());
    EXPECT_TRUE(F().BtnAboutOK->Visible());
    EXPECT_FALSE(F().BtnLaunchSC->Visible());
    Click(F().BtnAboutOK);
    EXPECT_TRUE(ListMode());

    // About opened over the add panel returns to that panel, with its status, when About's OK is
    // pressed.
    Click(F().BtnAdd);
    F().About1->Click();
    EXPECT_TRUE(F().AboutPanel->Visible());
    Click(F().BtnAboutOK);
    EXPECT_TRUE(F().AddPanel->Visible());
    EXPECT_TRUE(F().BtnLaunchSC->Visible());
    EXPECT_EQ(Status(), "Add New Starcraft Server");
}

// The face has no bold strike; the title is emboldened as the platform does it, so no
// stroke of it is a single pixel wide.
TEST_F(MainFormTest, TheAboutTitleIsBold) {
    Start();
    F().About1->Click();
    // Scans each row of the title's rectangle in the panel's snapshot for runs of lime pixels.
    TBitmap panel = testing_support::Snapshot(*F().AboutPanel);
    TRect title = F().Label1->BoundsRect();
    ASSERT_LE(title.Right, panel.Width());
    ASSERT_LE(title.Bottom, panel.Height());
    int limePixels = 0;
    for (int y = title.Top; y < title.Bottom; ++y) {
        int run = 0;
        // x runs one past the right edge, where lime is forced false, so a run that touches the
        // edge is still ended and checked.
        for (int x = title.Left; x <= title.Right; ++x) {
            bool lime = x < title.Right && panel.Pixel(x, y) == clLime;
            limePixels += lime ? 1 : 0;
            if (lime) {
                ++run;
            } else {
                // Only a run of exactly one pixel fails; a run of 0 is no stroke, and 2 or more is
                // wide enough.
                EXPECT_NE(run, 1) << "a one-pixel stroke at " << x - 1 << "," << y;
                run = 0;
            }
        }
    }
    // More than 100 lime pixels, so the title was drawn and the run check had strokes to look at.
    EXPECT_GT(limePixels, 100);
}

TEST_F(MainFormTest, LinksGoToTheOpenService) {
    Start();
    F().TallowickHomepage1->Click();
    F().Homepage1->Click();
    F().About1->Click();
    testing_support::LeftClick(*F().LinkLabel1, {5, 5});
    // Two homepages from the menu, then the link on the About panel, in click order: the first
    // opens an https address and the third a mailto address.
    ASSERT_EQ(Opened.size(), 3u);
    EXPECT_EQ(Opened[0].rfind("https://", 0), 0u);
    EXPECT_EQ(Opened[2].rfind("mailto:", 0), 0u);
    EXPECT_EQ(F().LinkLabel1->FontColor(), clLime);
}

const std::vector<std::string> kMenu = {
    "&Reset Servers", "-", "Tallowick Homepage", "&Quorrin Homepage", "&About Vantorel", "-",
    "E&xit"};

TEST_F(MainFormTest, ARightClickAnywhereOpensTheSevenItemMenu) {
    Start();
    for (TControl* target :
         std::initializer_list<TControl*>{F().ServerList, F().BtnAdd, F().LblStatus, F().FEJpeg1}) {
        // FEJpeg1 is clicked at (3, 3) and every other control at (5, 5).
        TPoint at = target == F().FEJpeg1 ? TPoint{3, 3} : TPoint{5, 5};
        EXPECT_EQ(testing_support::PopupMenuAt(*target, at), kMenu) << target->Name();
    }
    EXPECT_EQ(SelectedItem(), -1); // the right click selected nothing
    EXPECT_TRUE(ListMode());       // and closing the menu chose nothing
}

TEST_F(MainFormTest, AnItemPickedFromTheMenuRuns) {
    Start();
    // Index 4 counts the separators, so it picks "&About Vantorel".
    EXPECT_EQ(testing_support::PopupMenuAt(*F().LblStatus, {20, 5}, 4), kMenu);
    // Checked eventually because the picked item runs only after the menu has closed.
    EXPECT_EVENTUALLY_TRUE(F().AboutPanel->Visible());
    EXPECT_TRUE(F().BtnAboutOK->Visible());
}

TEST_F(MainFormTest, LabelButtonsTurnRedUnderThePointer) {
    Start();
    EXPECT_EQ(F().BtnLaunchSC->FontColor(), clLime);
    testing_support::MoveMouse(*F().BtnLaunchSC, {10, 10});
    EXPECT_EVENTUALLY_EQ(F().BtnLaunchSC->FontColor(), clRed);
    testing_support::MoveMouse(*F().LblStatus, {10, 10});
    EXPECT_EVENTUALLY_EQ(F().BtnLaunchSC->FontColor(), clLime);
}

TEST_F(MainFormTest, ASettingOfTheWrongTypeAtStartIsShownAndTheWindowOpensEmpty) {
    // A number stored where the game's string belongs: start-up reports it once, and the window
    // still opens with an empty list.
    StoreSettingOfTheWrongType();
    Start();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "Invalid data type for 'Server List'");
    EXPECT_EQ(F().ServerList->Count(), 0);
    EXPECT_EQ(Status(), "Current Server - ");
    EXPECT_TRUE(testing_support::IsOnScreen(F()));
}

// A folder in the data file's place: every save fails, with the system's reason.
TEST_F(MainFormTest, AFailedSaveIsToldOnceTheCommandIsDone) {
    Start();
    fs::remove(Prefix().DataFile());
    // A folder where the data file belongs makes every save fail with the system's reason.
    fs::create_directory(Prefix().DataFile());
    ClickCheckBox(2);
    ASSERT_EQ(Errors.size(), 1u);
    const std::string start = "Cannot save file C:\\WINDOWS\\Vantorel.dat: ";
    EXPECT_EQ(Errors[0].rfind(start, 0), 0u) << Errors[0];
    // At least two characters follow the prefix, a reason plus the final full stop.
    EXPECT_GT(Errors[0].size(), start.size() + 1) << Errors[0]; // the reason follows
    EXPECT_EQ(Errors[0].back(), '.');
    EXPECT_EQ(Status(), "Current Server - GX"); // the command ran to its end
}

TEST_F(MainFormTest, AnEmptyCatalogueListsNothingAndNamesTheFallBack) {
    // An empty data file is not an error: no entries are listed, the status still names the
    // fallback, and Edit and Delete do nothing.
    WriteFile(Prefix().DataFile(), "");
    Start();
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(F().ServerList->Count(), 0);
    EXPECT_EQ(Status(), "Current Server - Battle.net (Default)");
    Click(F().BtnEdit);
    Click(F().BtnDelete);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(MainFormTest, LaunchingSaysWhenTheGameIsNowhere) {
    Start();
    Click(F().BtnLaunchSC);
    EXPECT_EQ(Status(), "Starcraft.exe was not found");
    // The game's path stays empty in the file until the game is found.
    EXPECT_EQ(OnDisk().GamePath.str(), "");
    PutGame("C:\\Starcraft.exe");
    Click(F().BtnLaunchSC);
    // One line per program started; eventually, because the start may finish after the click
    // returns.
    EXPECT_EVENTUALLY_EQ(Started(), "C:\\Starcraft.exe\n");
    EXPECT_EQ(OnDisk().GamePath.str(), "C:\\Starcraft.exe");
}

} // namespace
