// SPDX-License-Identifier: MIT
#include "MainFormFixture.h"

#include "app/Startup.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"
#include "platform/ui/qt/CheckListWidget.h"
#include "platform/ui/qt/QtBackend.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <cstring>

using namespace platform::ui;

namespace testing_support {

QWidget* W(const TControl* control) {
    return platform::ui::qt::WidgetOf(*control);
}

namespace {

platform::ui::qt::CheckListWidget& List(TMainForm& form) {
    return *dynamic_cast<platform::ui::qt::CheckListWidget*>(W(form.ServerList));
}

} // namespace

MainFormFixture::MainFormFixture() : services_(FixtureServices()) {
    CloseServerFile();
    ServerFile = TServerFile{};
    ServerData = TServerData{};
    WriteScript(prefix_.Dir() / "fake-wine",
                "echo \"$@\" >> '" + (prefix_.Dir() / "wine.log").string() + "'\n");
    setenv("WINE", (prefix_.Dir() / "fake-wine").c_str(), 1);
    platform::ui::SetApplicationTitle("Vantorel");
}

MainFormFixture::~MainFormFixture() {
    form_.reset();
    CloseServerFile();
}

platform::ui::Services MainFormFixture::FixtureServices() {
    platform::ui::Services services = ProgramServices();
    services.ErrorBox = [this](const std::string& text) { Errors.push_back(text); };
    services.ShellOpen = [this](const std::string& target) { Opened.push_back(target); };
    services.MessageDialog = [this](const std::string& text, TMsgDlgType,
                                    const std::vector<TMsgDlgBtn>&) {
        Questions.push_back(text);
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
    if (!QTest::qWaitForWindowExposed(W(form_.get()))) {
        Errors.push_back("the window was never shown");
    }
}

TServerData MainFormFixture::OnDisk() const {
    std::string bytes = ReadFile(prefix_.DataFile());
    TServerData record{};
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    return record;
}

std::string MainFormFixture::SettingOnDisk() const {
    std::string text = ReadFile(prefix_.SystemReg());
    auto at = text.find("\"Server List\"=\"");
    if (at == std::string::npos) {
        return "<none>";
    }
    at += 15;
    return text.substr(at, text.find('"', at) - at);
}

void MainFormFixture::ClickCheckBox(int index) {
    auto& list = List(*form_);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.CheckRect(index).center());
}

void MainFormFixture::ClickText(int index) {
    auto& list = List(*form_);
    QRect row = list.visualItemRect(list.item(index));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(row.right() - 20, row.center().y()));
}

void MainFormFixture::DoubleClick(int index) {
    auto& list = List(*form_);
    QRect row = list.visualItemRect(list.item(index));
    QPoint at(row.right() - 20, row.center().y());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
}

void MainFormFixture::Click(TControl* control) {
    control->Click();
}

void MainFormFixture::RightClickAt(TControl* control, QPoint at) {
    QWidget* window = W(form_.get());
    QPoint inWindow = W(control)->mapTo(window, at);
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, inWindow);
}

std::vector<int> MainFormFixture::CheckedItems() const {
    std::vector<int> checked;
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
