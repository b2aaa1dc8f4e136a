// SPDX-License-Identifier: MIT
#pragma once

#include "app/MainUnit.h"
#include "catalog/ServerData.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Services.h"
#include "support/TempPrefix.h"

#include <QString>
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

    void ClickCheckBox(int index);
    void ClickText(int index);
    void DoubleClick(int index);
    void Click(QWidget* widget);
    void RightClickAt(QWidget* widget, QPoint at);

    std::vector<int> CheckedItems() const;
    int SelectedItem() const;
    QString Status() const;

    std::deque<platform::ui::TModalResult> Answers;
    std::vector<QString> Questions;
    std::vector<QString> Errors;
    std::vector<std::string> Opened;

private:
    platform::ui::Services FixtureServices();

    TempPrefix prefix_;
    platform::ui::ScopedServices services_;
    std::unique_ptr<TMainForm> form_;
};

} // namespace testing_support
