// SPDX-License-Identifier: MIT
#include "MainFormFixture.h"
#include "catalog/Catalog.h"
#include "catalog/DefaultServers.h"
#include "gamelink/GameServerSetting.h"
#include "support/EventuallyExpect.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

using namespace platform::ui;

namespace {

namespace fs = std::filesystem;
using testing_support::MainFormFixture;
using testing_support::ReadFile;
using testing_support::W;
using testing_support::WriteFile;
using Items = std::vector<int>;

std::string S(const QString& text) {
    return text.toStdString();
}

const std::string& S(const std::string& text) {
    return text;
}

class MainFormTest : public ::testing::Test, public MainFormFixture {
protected:
    TMainForm& F() { return Form(); }
    bool ListMode() {
        return !F().AddPanel->Visible() && !F().AboutPanel->Visible() &&
               F().BtnLaunchSC->Visible() && !F().BtnAboutOK->Visible();
    }
};

TEST_F(MainFormTest, FirstStartShowsTheFactoryListWithTheCurrentServerChecked) {
    Start();
    ASSERT_EQ(F().ServerList->Count(), 4);
    EXPECT_EQ(S(F().ServerList->ItemText(3)), "X-Force");
    EXPECT_EQ(CheckedItems(), Items{0});
    EXPECT_EQ(SelectedItem(), -1);
    EXPECT_EQ(S(Status()), "Current Server - Battle.net (Default)");
    EXPECT_TRUE(ListMode());
    EXPECT_EQ(fs::file_size(Prefix().DataFile()), 2322u);
    EXPECT_NE(ReadFile(Prefix().SystemReg())
                  .find("[Software\\\\Wow6432Node\\\\Battle.net\\\\Configuration]"),
              std::string::npos); // starting once leaves the key behind
    EXPECT_TRUE(Errors.empty());
    QWidget* window = W(&F());
    EXPECT_EQ(S(window->windowTitle()), "Vantorel | 1.0");
    EXPECT_EQ(window->size(), QSize(296, 120));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(MainFormTest, TheGamesSettingPicksTheCurrentEntryAtStart) {
    WriteGameServerSetting(defaults::GXIPs);
    Start();
    EXPECT_EQ(CheckedItems(), Items{2});
    EXPECT_EQ(S(Status()), "Current Server - GX");
}

struct ChooseCase {
    const char* name;
    std::function<void(MainFormFixture&, int)> choose;
};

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
    EXPECT_EQ(S(Status()), "Current Server - X-Force");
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
                                     f.ClickText(k);
                                     QTest::keyClick(W(f.Form().ServerList), Qt::Key_Space);
                                 }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MainFormTest, AClickOnTheTextOnlySelects) {
    Start();
    ClickText(2);
    EXPECT_EQ(SelectedItem(), 2);
    EXPECT_EQ(CheckedItems(), Items{0});
    EXPECT_EQ(OnDisk().CurrentServer.str(), "Battle.net (Default)");
    EXPECT_EQ(SettingOnDisk(), "<none>");
}

TEST_F(MainFormTest, AddingAnEntryWithTheRefusalsOnTheWay) {
    Start();
    Click(F().BtnAdd);
    EXPECT_TRUE(F().AddPanel->Visible());
    EXPECT_FALSE(F().BtnLaunchSC->Visible());
    EXPECT_EQ(S(Status()), "Add New Starcraft Server");
    Click(F().BtnOk);
    EXPECT_EQ(S(Status()), "Please enter a server IP"); // both empty: the second text stays
    F().IPbox->SetText("192.0.2.44");
    Click(F().BtnOk);
    EXPECT_EQ(S(Status()), "Please enter a server name");
    EXPECT_TRUE(F().AddPanel->Visible());
    QTest::keyClicks(W(F().NameBox), "A name of twenty-five chars");
    EXPECT_EQ(F().NameBox->Text().size(), 25);
    Click(F().BtnOk);
    EXPECT_TRUE(ListMode());
    ASSERT_EQ(F().ServerList->Count(), 5);
    EXPECT_EQ(S(F().ServerList->ItemText(4)), "A name of twenty-fiv");
    EXPECT_EQ(CheckedItems(), Items{0});
    EXPECT_EQ(OnDisk().ServerIPs[5].str(), "192.0.2.44");
    EXPECT_EQ(S(Status()), "Current Server - Battle.net (Default)");
}

TEST_F(MainFormTest, TenEntriesAreTheMost) {
    Start();
    for (int i = 5; i <= 10; ++i) {
        AddServer("S" + std::to_string(i), "x");
    }
    F().RefreshServerList();
    Click(F().BtnAdd);
    EXPECT_EQ(S(Status()), "Too many servers!");
    EXPECT_TRUE(ListMode());
    ClickText(9);
    Answers = {TModalResult::mrYes};
    Click(F().BtnDelete);
    Click(F().BtnAdd);
    EXPECT_TRUE(F().AddPanel->Visible());
}

TEST_F(MainFormTest, EditingAndDeletingRefuseTheFirstEntryAndNeedASelection) {
    Start();
    Click(F().BtnEdit);
    Click(F().BtnDelete);
    EXPECT_EQ(S(Status()), "Current Server - Battle.net (Default)"); // nothing selected: nothing
    EXPECT_TRUE(Questions.empty());
    ClickText(0);
    Click(F().BtnEdit);
    EXPECT_EQ(S(Status()), "Can not edit Battle.net");
    Click(F().BtnDelete);
    EXPECT_EQ(S(Status()), "Can not delete Battle.net");
    EXPECT_TRUE(ListMode());
    EXPECT_EQ(F().ServerList->Count(), 4);
}

TEST_F(MainFormTest, EditingTheCurrentEntrysListKeepsItCurrent) {
    Start();
    ClickCheckBox(1);
    Click(F().BtnEdit);
    EXPECT_EQ(S(Status()), "Edit Starcraft Server");
    EXPECT_EQ(S(F().NameBox->Text()), "GamePulse");
    EXPECT_EQ(S(F().IPbox->Text()), defaults::GamePulseIPs);
    F().IPbox->SetText("198.51.100.77");
    Click(F().BtnOk);
    EXPECT_TRUE(ListMode());
    EXPECT_EQ(S(F().ServerList->ItemText(1)), "GamePulse");
    EXPECT_EQ(CheckedItems(), Items{1});
    EXPECT_EQ(OnDisk().ServerIPs[2].str(), "198.51.100.77");
    EXPECT_EQ(SettingOnDisk(), defaults::GamePulseIPs); // not rewritten until chosen again
}

// Lists longer than the boxes' typing limit come from older versions, other copies of the
// program or a hand-edited file; showing them for editing must not cut them.
TEST_F(MainFormTest, EditThenOkKeepsALongEntryByteForByte) {
    const std::string lists[] = {
        "192.0.2.1;192.0.2.2;192.0.2.3;192.0.2.4;192.0.2.5;192.0.2.6", // 59
        "198.51.100.200;" + std::string(185, 'a'),                     // 200: the field is full
    };
    Start();
    for (const std::string& ips : lists) {
        AddServer("Twenty characters!!!", ips); // the name at its full 20 too
    }
    Start(); // as loaded from the file
    for (int slot : {5, 6}) {
        const std::string& ips = lists[slot - 5];
        ClickText(slot - 1);
        Click(F().BtnEdit);
        EXPECT_EQ(S(F().IPbox->Text()), ips);
        Click(F().BtnOk);
        EXPECT_TRUE(ListMode());
        EXPECT_EQ(OnDisk().ServerIPs[slot].str(), ips);
        EXPECT_EQ(OnDisk().ServerNames[slot].str(), "Twenty characters!!!");
    }
}

TEST_F(MainFormTest, TheBoxesLimitOnlyWhatTheUserPutsIn) {
    using Put = std::function<void(QLineEdit*, const QString&)>;
    struct Way {
        const char* name;
        Put put;
    } ways[] = {
        {"typing", [](QLineEdit* box, const QString& text) { QTest::keyClicks(box, text); }},
        {"pasting",
         [](QLineEdit* box, const QString& text) {
             QGuiApplication::clipboard()->setText(text);
             QTest::keySequence(box, QKeySequence::Paste);
         }},
        {"an input method",
         [](QLineEdit* box, const QString& text) {
             QInputMethodEvent commit;
             commit.setCommitString(text);
             QApplication::sendEvent(box, &commit);
         }},
        {"dropping",
         [](QLineEdit* box, const QString& text) {
             QMimeData data;
             data.setText(text);
             QDropEvent drop(QPointF(box->width() - 2, 5), Qt::CopyAction, &data, Qt::LeftButton,
                             {});
             // Straight to the box: the application only routes drops that a drag started.
             static_cast<QObject*>(box)->event(&drop);
         }},
    };
    const QString overLong = QString(30, 'x');
    Start();
    Click(F().BtnAdd);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        for (QLineEdit* box :
             {qobject_cast<QLineEdit*>(W(F().NameBox)), qobject_cast<QLineEdit*>(W(F().IPbox))}) {
            box->setText(overLong); // set by the program: kept whole
            box->end(false);
            way.put(box, "abc");
            EXPECT_EQ(box->text(), overLong);
            box->backspace(); // still over the limit: still nothing goes in
            way.put(box, "abc");
            EXPECT_EQ(box->text(), QString(29, 'x'));
            box->setText(QString(22, 'y'));
            box->end(false);
            way.put(box, "abcdef");
            EXPECT_EQ(box->text(), QString(22, 'y') + "abc");
        }
    }
    F().NameBox->SetText(S(overLong));
    qobject_cast<QLineEdit*>(W(F().NameBox))->selectAll(); // typing over it all fits again
    QTest::keyClicks(W(F().NameBox), "New");
    EXPECT_EQ(S(F().NameBox->Text()), "New");
}

TEST_F(MainFormTest, RenamingTheCurrentEntryFallsBackToTheFirst) {
    Start();
    ClickCheckBox(2);
    Click(F().BtnEdit);
    F().NameBox->SetText("GX Renamed");
    Click(F().BtnOk);
    EXPECT_EQ(CheckedItems(), Items{0});
    EXPECT_EQ(S(Status()), "Current Server - Battle.net (Default)");
    EXPECT_EQ(OnDisk().CurrentServer.str(), "Battle.net (Default)");
}

TEST_F(MainFormTest, CancelStoresNothing) {
    Start();
    ClickText(3);
    Click(F().BtnEdit);
    F().NameBox->SetText("Changed");
    Click(F().BtnCancel);
    EXPECT_TRUE(ListMode());
    EXPECT_EQ(S(Status()), "Current Server - Battle.net (Default)");
    EXPECT_EQ(OnDisk().ServerNames[4].str(), "X-Force");
    EXPECT_EQ(S(F().NameBox->Text()), "Changed"); // the boxes keep their texts
}

TEST_F(MainFormTest, DeleteAsksFirstAndTheCurrentEntryFallsBack) {
    Start();
    ClickCheckBox(2);
    Answers = {TModalResult::mrNo};
    Click(F().BtnDelete);
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(S(Questions[0]), "Delete GX?");
    EXPECT_EQ(F().ServerList->Count(), 4);
    EXPECT_EQ(S(Status()), "Current Server - GX");
    Answers = {TModalResult::mrYes};
    Click(F().BtnDelete);
    EXPECT_EQ(F().ServerList->Count(), 3);
    EXPECT_EQ(S(F().ServerList->ItemText(2)), "X-Force");
    EXPECT_EQ(CheckedItems(), Items{0});
    EXPECT_EQ(S(Status()), "Current Server - Battle.net (Default)");
    EXPECT_EQ(SettingOnDisk(), defaults::GXIPs); // the game keeps the deleted entry's list
}

// Another writer's save: a new file renamed over the data file.
void ReplaceDataFile(const fs::path& file, const TServerData& record) {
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
    theirs.ServerNames[2] = theirs.ServerNames[3].view();
    theirs.ServerIPs[2] = theirs.ServerIPs[3].view();
    theirs.ServerNames[3] = theirs.ServerNames[4].view();
    theirs.ServerIPs[3] = theirs.ServerIPs[4].view();
    theirs.ServerNames[4].Length = 0;
    Services answering = CurrentServices();
    answering.MessageDialog = [&](const std::string& text, TMsgDlgType,
                                  const std::vector<TMsgDlgBtn>&) {
        Questions.push_back(text);
        ReplaceDataFile(Prefix().DataFile(), theirs);
        QCoreApplication::processEvents(); // what a modal loop would deliver meanwhile
        return TModalResult::mrYes;
    };
    {
        ScopedServices scoped(answering);
        Click(F().BtnDelete);
    }
    ASSERT_EQ(Questions, std::vector<std::string>{"Delete GX?"});
    EXPECT_EQ(ReadFile(Prefix().DataFile()),
              std::string(reinterpret_cast<const char*>(&theirs), sizeof theirs));
    ASSERT_EQ(F().ServerList->Count(), 3);
    EXPECT_EQ(S(F().ServerList->ItemText(2)), "X-Force");
    EXPECT_TRUE(Errors.empty());
}

// Another window added an entry the watch has not told yet: this window's entry goes
// beside it.
TEST_F(MainFormTest, AnEntryAddedIsAddedToWhatTheFileHoldsNow) {
    Start();
    TServerData theirs = OnDisk();
    theirs.ServerNames[5] = "FromB";
    theirs.ServerIPs[5] = "192.0.2.5";
    ReplaceDataFile(Prefix().DataFile(), theirs);
    Click(F().BtnAdd);
    F().NameBox->SetText("FromA");
    F().IPbox->SetText("192.0.2.1");
    Click(F().BtnOk);
    EXPECT_EQ(OnDisk().ServerNames[5].str(), "FromB");
    EXPECT_EQ(OnDisk().ServerNames[6].str(), "FromA");
    ASSERT_EQ(F().ServerList->Count(), 6);
    EXPECT_EQ(S(F().ServerList->ItemText(4)), "FromB");
}

TEST_F(MainFormTest, ResetAsksAndRebuildsEitherWayLeavingAnOpenPanelOpen) {
    Start();
    ClickText(1);
    Click(F().BtnEdit);
    F().NameBox->SetText("Half typed");
    AddServer("Extra", "x");
    Answers = {TModalResult::mrCancel};
    F().ResetServers1->Click();
    EXPECT_EQ(S(Questions.back()), "This will reset ALL servers!");
    EXPECT_EQ(F().ServerList->Count(), 5);
    Answers = {TModalResult::mrOK};
    F().ResetServers1->Click();
    EXPECT_EQ(F().ServerList->Count(), 4);
    EXPECT_EQ(CheckedItems(), Items{0});
    EXPECT_TRUE(F().AddPanel->Visible());
    EXPECT_EQ(S(F().NameBox->Text()), "Half typed");
    // OK now finds no selected entry: nothing is stored and the panel closes.
    Click(F().BtnOk);
    EXPECT_TRUE(ListMode());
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

    Click(F().BtnAdd);
    F().About1->Click();
    EXPECT_TRUE(F().AboutPanel->Visible());
    Click(F().BtnAboutOK);
    EXPECT_TRUE(F().AddPanel->Visible());
    EXPECT_TRUE(F().BtnLaunchSC->Visible());
    EXPECT_EQ(S(Status()), "Add New Starcraft Server");
}

// The face has no bold strike; the title is emboldened as the platform does it, so no
// stroke of it is a single pixel wide.
TEST_F(MainFormTest, TheAboutTitleIsBold) {
    Start();
    F().About1->Click();
    QImage title = W(F().AboutPanel)->grab(W(F().Label1)->geometry()).toImage();
    int limePixels = 0;
    for (int y = 0; y < title.height(); ++y) {
        int run = 0;
        for (int x = 0; x <= title.width(); ++x) {
            bool lime = x < title.width() && title.pixelColor(x, y) == QColor(0, 255, 0);
            limePixels += lime ? 1 : 0;
            if (lime) {
                ++run;
            } else {
                EXPECT_NE(run, 1) << "a one-pixel stroke at " << x - 1 << "," << y;
                run = 0;
            }
        }
    }
    EXPECT_GT(limePixels, 100);
}

TEST_F(MainFormTest, LinksGoToTheOpenService) {
    Start();
    F().TallowickHomepage1->Click();
    F().Homepage1->Click();
    F().About1->Click();
    QTest::mouseClick(W(F().LinkLabel1), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(Opened.size(), 3u);
    EXPECT_EQ(Opened[0].rfind("https://", 0), 0u);
    EXPECT_EQ(Opened[2].rfind("mailto:", 0), 0u);
    EXPECT_EQ(F().LinkLabel1->FontColor(), clLime);
}

TEST_F(MainFormTest, ARightClickAnywhereOpensTheSevenItemMenu) {
    Start();
    for (TControl* target :
         std::initializer_list<TControl*>{F().ServerList, F().BtnAdd, F().LblStatus, F().FEJpeg1}) {
        QPoint at = target == F().FEJpeg1 ? QPoint(3, 3) : QPoint(5, 5);
        RightClickAt(target, at);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << target->Name();
        std::vector<std::string> texts;
        for (QAction* action : menu->actions()) {
            texts.push_back(action->isSeparator() ? "-" : S(action->text()));
        }
        EXPECT_EQ(texts,
                  (std::vector<std::string>{"&Reset Servers", "-", "Tallowick Homepage",
                                            "&Quorrin Homepage", "&About Vantorel", "-", "E&xit"}));
        // In the window's own font, not the desktop's.
        QFont status = W(F().LblStatus)->font();
        EXPECT_EQ(QFontInfo(menu->font()).family(), QFontInfo(status).family());
        EXPECT_EQ(QFontInfo(menu->font()).pixelSize(), QFontInfo(status).pixelSize());
        menu->close();
    }
    EXPECT_EQ(SelectedItem(), -1); // the right click selected nothing
}

TEST_F(MainFormTest, LabelButtonsTurnRedUnderThePointer) {
    Start();
    EXPECT_EQ(F().BtnLaunchSC->FontColor(), clLime);
    QTest::mouseMove(W(F().BtnLaunchSC), QPoint(10, 10));
    EXPECT_EVENTUALLY_EQ(F().BtnLaunchSC->FontColor(), clRed);
    QTest::mouseMove(W(F().LblStatus), QPoint(10, 10));
    EXPECT_EVENTUALLY_EQ(F().BtnLaunchSC->FontColor(), clLime);
}

TEST_F(MainFormTest, ASettingOfTheWrongTypeAtStartIsShownAndTheWindowOpensEmpty) {
    WriteFile(Prefix().SystemReg(),
              testing_support::SystemRegText("win64") +
                  "\n[Software\\\\Wow6432Node\\\\Battle.net\\\\Configuration] 1\n"
                  "\"Server List\"=dword:00000001\n");
    Start();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(S(Errors[0]), "Invalid data type for 'Server List'");
    EXPECT_EQ(F().ServerList->Count(), 0);
    EXPECT_EQ(S(Status()), "Current Server - ");
    EXPECT_TRUE(W(&F())->isVisible());
}

TEST_F(MainFormTest, AFailedWriteOnChoosingChangesNothingElse) {
    Start();
    ClickCheckBox(1);
    WriteFile(Prefix().SystemReg(), "not a registry\n");
    ClickCheckBox(3);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(S(Errors[0]), "Failed to set data for 'Server List'");
    EXPECT_EQ(OnDisk().CurrentServer.str(), "GamePulse");
    EXPECT_EQ(S(Status()), "Current Server - GamePulse");
    EXPECT_TRUE(W(&F())->isVisible());
}

TEST_F(MainFormTest, AFailedSaveIsToldOnceTheCommandIsDone) {
    Start();
    fs::remove(Prefix().DataFile());
    fs::create_directory(Prefix().DataFile());
    ClickCheckBox(2);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(S(Errors[0]).rfind("Cannot save file C:\\WINDOWS\\Vantorel.dat: ", 0), 0u);
    // The reason follows: what failed, on which host file, and the system's word for it.
    EXPECT_TRUE(S(Errors[0]).ends_with("/drive_c/windows/Vantorel.dat: Is a directory."))
        << S(Errors[0]);
    EXPECT_EQ(S(Errors[0]).back(), '.');
    EXPECT_EQ(S(Status()), "Current Server - GX"); // the command ran to its end
}

TEST_F(MainFormTest, AnEmptyCatalogueListsNothingAndNamesTheFallBack) {
    WriteFile(Prefix().DataFile(), "");
    Start();
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(F().ServerList->Count(), 0);
    EXPECT_EQ(S(Status()), "Current Server - Battle.net (Default)");
    Click(F().BtnEdit);
    Click(F().BtnDelete);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(MainFormTest, LaunchingSaysWhenTheGameIsNowhere) {
    Start();
    Click(F().BtnLaunchSC);
    EXPECT_EQ(S(Status()), "Starcraft.exe was not found");
    EXPECT_EQ(OnDisk().GamePath.str(), "");
    WriteFile(Prefix().DriveC() / "Starcraft.exe", "MZ");
    Click(F().BtnLaunchSC);
    EXPECT_EVENTUALLY_TRUE(fs::exists(Prefix().Dir() / "wine.log"));
    EXPECT_EVENTUALLY_EQ(QString::fromStdString(ReadFile(Prefix().Dir() / "wine.log")),
                         QString("C:\\Starcraft.exe\n"));
}

// Records the pointer shape at every paint of a control, and asks for one more paint
// after the first: only a window that keeps painting during the search shows it then.
class PaintWatch : public QObject {
public:
    std::vector<Qt::CursorShape> Shapes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            QCursor* cursor = QApplication::overrideCursor();
            Shapes.push_back(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
            if (Shapes.size() == 1) {
                auto* widget = static_cast<QWidget*>(watched);
                QTimer::singleShot(0, widget, [widget] { widget->update(); });
            }
        }
        return false;
    }
};

TEST_F(MainFormTest, TheWindowPaintsWithTheWaitPointerWhileTheDrivesAreSearched) {
    Start();
    for (int i = 0; i < 1500; ++i) {
        fs::create_directories(Prefix().DriveC() / ("f" + std::to_string(i)));
    }
    PaintWatch watch;
    W(F().LblStatus)->installEventFilter(&watch);
    W(F().LblStatus)->update(); // a paint waiting when the search begins
    Click(F().BtnLaunchSC);
    ASSERT_GE(watch.Shapes.size(), 2u);
    EXPECT_EQ(watch.Shapes[0], Qt::WaitCursor);
    EXPECT_EQ(watch.Shapes[1], Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // and given back afterwards
    EXPECT_EQ(S(Status()), "Starcraft.exe was not found");
}

TEST_F(MainFormTest, ExitLeavesTheDataFileWholeWithoutClosing) {
    Start();
    ClickCheckBox(3);
    // Through the real message loop: quitting it is where Qt could close the window.
    QTimer::singleShot(0, [this] { F().Exit1->Click(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(W(&F())->isVisible());
    EXPECT_EQ(ServerFile.State, TFileState::Open); // the closing handler did not run
    EXPECT_EQ(OnDisk().CurrentServer.str(), "X-Force");
    EXPECT_EQ(fs::file_size(Prefix().DataFile()), 2322u);
    F().Close();
    EXPECT_EQ(ServerFile.State, TFileState::Closed); // closing the window does run it
}

TEST_F(MainFormTest, KeyboardOrderSkipsHiddenControls) {
    Start();
    EXPECT_EQ(W(F().ServerList)->focusPolicy(), Qt::StrongFocus);
    for (TControl* c : std::initializer_list<TControl*>{F().BtnAdd, F().LblStatus, F().AddPanel,
                                                        F().AboutPanel}) {
        EXPECT_EQ(W(c)->focusPolicy(), Qt::NoFocus) << c->Name();
    }
    EXPECT_EQ(W(F().NameBox)->nextInFocusChain(), W(F().IPbox));
}

TEST_F(MainFormTest, ControlsCarryTheirCaptionsAsAccessibleNames) {
    Start();
    const std::pair<TControl*, const char*> named[] = {
        {F().BtnAdd, "Add"},       {F().BtnDelete, "Delete"},
        {F().BtnEdit, "Edit"},     {F().BtnLaunchSC, "Launch Starcraft"},
        {F().BtnAboutOK, "OK"},    {F().BtnOk, "OK"},
        {F().BtnCancel, "Cancel"}, {F().NameBox, "Name"},
        {F().IPbox, "IP"},
    };
    for (const auto& [control, name] : named) {
        SCOPED_TRACE(control->Name());
        QWidget* widget = W(control);
        EXPECT_EQ(S(widget->accessibleName()), name);
        // What a screen reader is told; a box has no caption of its own to fall back on.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(S(face->text(QAccessible::Name)), name);
    }
    // A plain label is read as the text it shows, the status line too as it changes.
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(W(F().LblStatus));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->role(), QAccessible::StaticText);
    EXPECT_EQ(S(status->text(QAccessible::Name)), "Current Server - Battle.net (Default)");
    ClickCheckBox(2);
    EXPECT_EQ(S(status->text(QAccessible::Name)), "Current Server - GX");
}

} // namespace
