// SPDX-License-Identifier: MIT
#include "platform/ui/Dialogs.h"
#include "platform/ui/Application.h"
#include "platform/ui/qt/QtBackend.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace platform::ui;

namespace {

struct Seen {
    std::string title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::string text;
    std::vector<std::string> buttons; // in the order they stand, left to right
    bool centred = false;
    bool inFormFont = false; // the text and every button in the window's one font
};

bool InFormFont(const QWidget* widget) {
    QFont expected = platform::ui::qt::ToQFont(TFont());
    QFontInfo shown(widget->font());
    return shown.family() == QFontInfo(expected).family() &&
           shown.pixelSize() == QFontInfo(expected).pixelSize();
}

// Looks at the modal box once it is up, then answers it.
std::shared_ptr<Seen>
LookThenAnswer(std::function<void(QMessageBox*, QList<QAbstractButton*>)> answer) {
    auto seen = std::make_shared<Seen>();
    QTimer::singleShot(50, [seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen->title = box->windowTitle().toStdString();
        seen->icon = box->icon();
        seen->text = box->text().toStdString();
        auto buttons = box->buttons();
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        for (auto* button : buttons) {
            seen->buttons.push_back(button->text().toStdString());
        }
        QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        seen->centred = (box->frameGeometry().center() - screen.center()).manhattanLength() <= 2;
        seen->inFormFont =
            InFormFont(box) && std::all_of(buttons.begin(), buttons.end(), InFormFont);
        for (auto* label : box->findChildren<QLabel*>()) {
            seen->inFormFont = seen->inFormFont && InFormFont(label);
        }
        answer(box, buttons);
    });
    return seen;
}

TEST(DialogsTest, ConfirmationIsAYesNoQuestionCentredOnTheScreen) {
    auto seen = LookThenAnswer([](QMessageBox*, auto buttons) { buttons.front()->click(); });
    TModalResult answer = MessageDlg("Delete GX?", TMsgDlgType::mtConfirmation,
                                     {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
    EXPECT_EQ(answer, TModalResult::mrYes);
    EXPECT_EQ(seen->title, "Confirm");
    EXPECT_EQ(seen->icon, QMessageBox::Question);
    EXPECT_EQ(seen->buttons, (std::vector<std::string>{"&Yes", "&No"}));
    EXPECT_TRUE(seen->centred);
    EXPECT_TRUE(seen->inFormFont);
}

TEST(DialogsTest, WarningIsOkCancelAndEscapeDoesNotProceed) {
    // reject() is what the Escape key and the close box do.
    auto seen = LookThenAnswer([](QMessageBox* box, auto) { box->reject(); });
    TModalResult answer = MessageDlg("This will reset ALL servers!", TMsgDlgType::mtWarning,
                                     {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel});
    EXPECT_NE(answer, TModalResult::mrOK);
    EXPECT_EQ(seen->title, "Warning");
    EXPECT_EQ(seen->icon, QMessageBox::Warning);
    EXPECT_EQ(seen->buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_TRUE(seen->inFormFont);
}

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
    platform::ui::SetApplicationTitle("Vantorel");
    auto seen = LookThenAnswer([](QMessageBox*, auto buttons) { buttons.front()->click(); });
    platform::ui::Guard(
        [] { throw std::runtime_error("Cannot create file C:\\WINDOWS\\Vantorel.dat"); });
    EXPECT_EQ(seen->title, "Vantorel");
    EXPECT_EQ(seen->icon, QMessageBox::Critical);
    EXPECT_EQ(seen->buttons, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(seen->text, "Cannot create file C:\\WINDOWS\\Vantorel.dat.");
    EXPECT_TRUE(seen->inFormFont);
}

} // namespace
