// SPDX-License-Identifier: MIT
#pragma once

#include "app/MainUnit.h"
#include "catalog/ServerData.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Services.h"
#include "support/TempPrefix.h"

#include <QPoint>
#include <QWidget>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// The real window on a temporary prefix, with a fake wine, dialogs answered from a queue,
// the error box and the "open" service recorded instead of shown or run.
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
    // The game's setting as the registry file holds it.
    std::string SettingOnDisk() const;

    // The list through Qt's mouse and keyboard, as the user works it.
    void ClickCheckBox(int index);
    void ClickText(int index);
    void DoubleClick(int index);
    // A press of a label-button, through the component interface.
    void Click(platform::ui::TControl* control);
    void RightClickAt(platform::ui::TControl* control, QPoint at);

    std::vector<int> CheckedItems() const;
    int SelectedItem() const;
    std::string Status() const;

    std::deque<platform::ui::TModalResult> Answers;
    std::vector<std::string> Questions;
    std::vector<std::string> Errors;
    std::vector<std::string> Opened;

private:
    platform::ui::Services FixtureServices();

    TempPrefix prefix_;
    platform::ui::ScopedServices services_;
    std::unique_ptr<TMainForm> form_;
};

// The Qt widget behind a control.
QWidget* W(const platform::ui::TControl* control);

} // namespace testing_support
