// SPDX-License-Identifier: MIT
#include "MainFormFixture.h"

#include "app/Startup.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"
#include "support/WindowDriver.h"

#include <algorithm>
#include <cstring>

using namespace platform::ui;

namespace testing_support {

// services_ is built in the initializer list from FixtureServices, which captures this; the body
// then clears the server file and both records left by any earlier test before the platform's
// machine is prepared.
MainFormFixture::MainFormFixture() : services_(FixtureServices()) {
    CloseServerFile();
    ServerFile = TServerFile{};
    ServerData = TServerData{};
    PrepareMachine();
    platform::ui::SetApplicationTitle("Vantorel");
}

MainFormFixture::~MainFormFixture() {
    // The window is destroyed first, then the server file is closed, so the order is the reverse
    // of how Start set them up.
    form_.reset();
    CloseServerFile();
}

platform::ui::Services MainFormFixture::FixtureServices() {
    // Starts from the program's real services and replaces only the error box, the shell open and
    // the message dialog; everything else stays real.
    platform::ui::Services services = ProgramServices();
    services.ErrorBox = [this](const std::string& text) { Errors.push_back(text); };
    services.ShellOpen = [this](const std::string& target) { Opened.push_back(target); };
    services.MessageDialog = [this](const std::string& text, TMsgDlgType,
                                    const std::vector<TMsgDlgBtn>&) {
        Questions.push_back(text);
        // Answers are taken front first, one per question; with the queue empty every question
        // gets mrCancel and the queue is left untouched.
        TModalResult answer = Answers.empty() ? TModalResult::mrCancel : Answers.front();
        if (!Answers.empty()) {
            Answers.pop_front();
        }
        return answer;
    };
    return services;
}

void MainFormFixture::Start() {
    form_ = OpenMainForm();
    // A window that never shows is recorded in Errors, so tests that expect no errors fail instead
    // of going on silently.
    if (!WaitShown(*form_)) {
        Errors.push_back("the window was never shown");
    }
}

TServerData MainFormFixture::OnDisk() const {
    std::string bytes = ReadFile(prefix_.DataFile());
    TServerData record{};
    // Copies at most sizeof record bytes, so a longer file is cut and a shorter one leaves the
    // remaining fields zero; an empty file yields a zero-initialised record.
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    return record;
}

void MainFormFixture::ClickCheckBox(int index) {
    LeftClick(*form_->ServerList, CheckBoxPoint(*form_->ServerList, index));
}

void MainFormFixture::ClickText(int index) {
    LeftClick(*form_->ServerList, TextPoint(*form_->ServerList, index));
}

void MainFormFixture::DoubleClick(int index) {
    testing_support::DoubleClick(*form_->ServerList, TextPoint(*form_->ServerList, index));
}

void MainFormFixture::Click(TControl* control) {
    // Clicks the centre of the control: a control 100 wide and 20 high is clicked at (50, 10).
    LeftClick(*control, {control->Width() / 2, control->Height() / 2});
}

std::vector<int> MainFormFixture::CheckedItems() const {
    std::vector<int> checked;
    // Checks every item in order, so the result is in ascending order and is empty when nothing is
    // checked.
    for (int k = 0; k < form_->ServerList->Count(); ++k) {
        if (form_->ServerList->Checked(k)) {
            checked.push_back(k);
        }
    }
    return checked;
}

int MainFormFixture::SelectedItem() const {
    return form_->ServerList->SelectedIndex();
}

std::string MainFormFixture::Status() const {
    return form_->LblStatus->Caption();
}

} // namespace testing_support
