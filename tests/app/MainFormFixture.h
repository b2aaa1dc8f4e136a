// SPDX-License-Identifier: MIT
#pragma once

#include "app/MainUnit.h"
#include "catalog/ServerData.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Services.h"
#include "support/TempPrefix.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// The real window on the test machine (a temporary prefix with a wine that writes down what
// it was asked on Linux, the test machine's own C: on Windows), dialogs answered from a
// queue, the error box and the "open" service recorded instead of shown or run. The user's
// input goes through the backend's driver (support/WindowDriver.h).
class MainFormFixture {
public:
    MainFormFixture();
    ~MainFormFixture();

    // Builds the window and runs its start-up, as the program does.
    void Start();

    TMainForm& Form() { return *form_; }
    TempPrefix& Prefix() { return prefix_; }

    // What the next run would load.
    TServerData OnDisk() const;
    // The game's setting as the machine holds it; "<none>" when it has none.
    std::string SettingOnDisk() const;
    // Whether the game's key is there, with or without the setting.
    bool SettingKeyExists() const;
    // A setting of a type the game does not read (a number).
    void StoreSettingOfTheWrongType();

    // Puts the stand-in for the game at a DOS path: a program that tells when it was started.
    void PutGame(const std::filesystem::path& dosPath);
    // The DOS paths of the programs started so far, a line each; empty while none was.
    std::string Started() const;

    // The list as the user works it with the mouse and the keyboard.
    void ClickCheckBox(int index);
    void ClickText(int index);
    void DoubleClick(int index);
    // A left click in the middle of a control, as on a label-button.
    void Click(platform::ui::TControl* control);

    std::vector<int> CheckedItems() const;
    int SelectedItem() const;
    std::string Status() const;

    std::deque<platform::ui::TModalResult> Answers;
    std::vector<std::string> Questions;
    std::vector<std::string> Errors;
    std::vector<std::string> Opened;

private:
    platform::ui::Services FixtureServices();
    // The platform's part: what the game's start goes to.
    void PrepareMachine();

    TempPrefix prefix_;
    platform::ui::ScopedServices services_;
    std::unique_ptr<TMainForm> form_;
    std::vector<std::filesystem::path> games_; // the stand-ins put, by DOS path
};

} // namespace testing_support
