// SPDX-License-Identifier: MIT
// The message boxes as Qt draws them: their icons and the window's own font throughout.
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/qt/QtBackend.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

using namespace platform::ui;

namespace {

// Filled inside the timer callback while MessageDlg or Guard is still running its modal loop, and
// read by the test only after that call returns; the shared_ptr keeps it alive for both sides.
struct Seen {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool inFormFont = false; // the text and every button in the window's one font
};

// Compares the font the widget really resolves to (QFontInfo) against the default TFont mapped
// through ToQFont, by family and pixel size only, so a requested but unavailable font does not
// pass.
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
    // The 50 ms timer fires inside the modal loop that the dialog call starts, so the box is
    // already the active modal widget; the callback must end by answering it, or the dialog call
    // never returns.
    QTimer::singleShot(50, [seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen->icon = box->icon();
        auto buttons = box->buttons();
        // The box's own font and every button must match; std::all_of on an empty button list is
        // true.
        seen->inFormFont =
            InFormFont(box) && std::all_of(buttons.begin(), buttons.end(), InFormFont);
        // Labels fold into the same flag, so any one label in another font makes the whole result
        // false.
        for (auto* label : box->findChildren<QLabel*>()) {
            seen->inFormFont = seen->inFormFont && InFormFont(label);
        }
        answer(box, buttons);
    });
    return seen;
}

TEST(DialogsQtTest, ConfirmationShowsTheQuestionMarkInTheFormFont) {
    // Answers with whichever button the box lists first; this test checks the icon and fonts, not
    // which answer was chosen.
    auto seen = LookThenAnswer([](QMessageBox*, auto buttons) { buttons.front()->click(); });
    MessageDlg("Delete GX?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
    EXPECT_EQ(seen->icon, QMessageBox::Question);
    EXPECT_TRUE(seen->inFormFont);
}

TEST(DialogsQtTest, WarningShowsTheWarningSignInTheFormFont) {
    // reject() closes the box the way Escape does, without pressing either button.
    auto seen = LookThenAnswer([](QMessageBox* box, auto) { box->reject(); });
    MessageDlg("This will reset ALL servers!", TMsgDlgType::mtWarning,
               {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel});
    EXPECT_EQ(seen->icon, QMessageBox::Warning);
    EXPECT_TRUE(seen->inFormFont);
}

TEST(DialogsQtTest, TheErrorBoxShowsTheErrorSignInTheFormFont) {
    platform::ui::SetApplicationTitle("Vantorel");
    auto seen = LookThenAnswer([](QMessageBox*, auto buttons) { buttons.front()->click(); });
    // Guard catches the exception and shows it in the error box, which the timer then answers
    // through its first button.
    platform::ui::Guard(
        [] { throw std::runtime_error("Cannot create file C:\\WINDOWS\\Vantorel.dat"); });
    EXPECT_EQ(seen->icon, QMessageBox::Critical);
    EXPECT_TRUE(seen->inFormFont);
}

} // namespace
