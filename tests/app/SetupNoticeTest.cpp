// SPDX-License-Identifier: MIT
// A first start on a missing prefix waits for Wine to make it: the program's own notice
// shows the whole time, keeps painting, and is gone before the window appears.
#include "app/SetupNotice.h"
#include "MainFormFixture.h"
#include "platform/ui/qt/QtBackend.h"

#include <QApplication>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::MainFormFixture;
using testing_support::WriteScript;

// Scans the top-level widgets for one named SetupNotice that is visible right now. It returns
// nullptr before the notice shows and after it hides, and the timer callback does nothing in that
// case.
QWidget* VisibleNotice() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "SetupNotice" && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// Notes, in order, when the notice and the window show and when the notice goes.
class ShowLog : public QObject {
public:
    // The test compares this list as a whole, so order matters. The timer callback also appends
    // its own entry here.
    std::vector<std::string> Events;
    std::string NoticeText;

protected:
    // Installed on the application, this filter sees every object's events but acts only on Show
    // events of top-level windows. For the notice, "notice gone" is logged on destruction rather
    // than on hiding. Returning false lets every event reach its target.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            if (watched->objectName() == "SetupNotice") {
                Events.push_back("notice shown");
                auto* notice = dynamic_cast<TSetupNotice*>(platform::ui::qt::ControlOf(watched));
                // A placeholder caption is used when the cast fails, so the wrong widget shows up
                // as a text mismatch instead of a crash.
                NoticeText = notice != nullptr ? notice->SetupText->Caption() : "<not the notice>";
                connect(watched, &QObject::destroyed, this,
                        [this] { Events.push_back("notice gone"); });
            } else if (dynamic_cast<TMainForm*>(platform::ui::qt::ControlOf(watched)) != nullptr) {
                Events.push_back("window shown");
            }
        }
        return false;
    }
};

class SetupNoticeTest : public ::testing::Test, public MainFormFixture {
protected:
    // The filter is installed before the test calls Start, so no window shows unseen. It is
    // removed in TearDown, while log_ still exists.
    void SetUp() override { QApplication::instance()->installEventFilter(&log_); }
    void TearDown() override { QApplication::instance()->removeEventFilter(&log_); }
    ShowLog log_;
};

TEST_F(SetupNoticeTest, ShowsWhileWineSetsUpTheMissingPrefixThenTheWindow) {
    fs::path prefix = Prefix().Dir() / "new-prefix";
    fs::path booting = Prefix().Dir() / "booting";
    fs::path release = Prefix().Dir() / "release";
    // The prefix folder does not exist yet, so the start has to have it made.
    setenv("WINEPREFIX", prefix.c_str(), 1);
    // Wine's set-up, held until the test has seen the notice (or given up on it).
    WriteScript(
        Prefix().Dir() / "slow-wine",
        "[ \"$1\" = wineboot ] || exit 0\n"
        "touch '" +
            booting.string() +
            "'\n"
            "i=0; while [ ! -e '" +
            release.string() +
            "' ] && [ $i -lt 600 ]; do\n"
            "  sleep 0.05; i=$((i+1)); done\n"
            "mkdir -p \"$WINEPREFIX/drive_c/windows\" \"$WINEPREFIX/dosdevices\"\n"
            "ln -s ../drive_c \"$WINEPREFIX/dosdevices/c:\"\n"
            "printf 'WINE REGISTRY Version 2\\n\\n#arch=win64\\n' > \"$WINEPREFIX/system.reg\"\n");
    // WINE now points at the script, which acts only for wineboot. It touches booting, then waits
    // until release exists or 600 × 0.05 s = 30 s pass, and only then creates the folders, the
    // link and system.reg.
    setenv("WINE", (Prefix().Dir() / "slow-wine").c_str(), 1);

    QTimer watch; // runs only while something keeps the events flowing
    // Acts only while the notice is visible, the script is waiting (booting exists) and release is
    // not yet written. It therefore writes release once, and the busy entry falls between "notice
    // shown" and "notice gone". A range of 0 to 0 is a progress bar with no fixed end.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* notice = VisibleNotice();
        if (notice == nullptr || !fs::exists(booting) || fs::exists(release)) {
            return;
        }
        auto* busy = notice->findChild<QProgressBar*>();
        if (busy != nullptr && busy->minimum() == 0 && busy->maximum() == 0) {
            log_.Events.push_back("busy notice seen while Wine works");
        }
        testing_support::WriteFile(release, "");
    });
    // The timer runs from just before Start until right after it, so every tick comes from event
    // processing that Start does while it waits.
    watch.start(10);
    Start();
    watch.stop();

    EXPECT_EQ(log_.Events,
              (std::vector<std::string>{"notice shown", "busy notice seen while Wine works",
                                        "notice gone", "window shown"}));
    // The caption ends in a single ellipsis character (U+2026), not three dots.
    EXPECT_EQ(log_.NoticeText, "Setting up the Wine prefix in " + prefix.string() + "\u2026");
    // The registry file exists only if the script got past its wait, so this shows the release was
    // written.
    EXPECT_TRUE(fs::exists(prefix / "system.reg"));
    EXPECT_TRUE(Errors.empty());
}

TEST_F(SetupNoticeTest, APrefixAlreadySetUpOpensTheWindowAlone) {
    Start();
    // With the fixture's own prefix, only the main window shows and no notice appears.
    EXPECT_EQ(log_.Events, std::vector<std::string>{"window shown"});
}

} // namespace
