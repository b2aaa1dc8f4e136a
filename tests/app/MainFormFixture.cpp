#include "MainFormFixture.h"

#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <cstring>

namespace testing_support {

MainFormFixture::MainFormFixture() {
    CloseServerFile();
    ServerFile = TServerFile{};
    ServerData = TServerData{};
    WriteScript(prefix_.Dir() / "fake-wine",
                "echo \"$@\" >> '" + (prefix_.Dir() / "wine.log").string() + "'\n");
    setenv("WINE", (prefix_.Dir() / "fake-wine").c_str(), 1);
    platform::ui::SetApplicationTitle("Vantorel");
    platform::ui::SetPendingFailureSource(TakeSaveFailure);
    platform::ui::SetErrorBoxHandler([this](const QString& text) { Errors.push_back(text); });
    platform::ui::SetShellOpenHandler(
        [this](const std::string& target) { Opened.push_back(target); });
    SetMessageDlgHandler([this](const QString& text, TMsgDlgType) {
        Questions.push_back(text);
        TModalResult answer = Answers.empty() ? TModalResult::mrCancel : Answers.front();
        if (!Answers.empty()) {
            Answers.pop_front();
        }
        return answer;
    });
}

MainFormFixture::~MainFormFixture() {
    form_.reset();
    MainForm = nullptr;
    CloseServerFile();
    SetMessageDlgHandler(nullptr);
    platform::ui::SetErrorBoxHandler(nullptr);
    platform::ui::SetShellOpenHandler(nullptr);
    platform::ui::SetPendingFailureSource(nullptr);
}

void MainFormFixture::Start() {
    form_ = std::make_unique<TMainForm>();
    MainForm = form_.get();
    platform::ui::Guard([this] { form_->FormCreate(form_.get()); });
    form_->show();
    if (!QTest::qWaitForWindowExposed(form_.get())) {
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
    QTest::mouseClick(form_->ServerList->viewport(), Qt::LeftButton, {},
                      form_->ServerList->CheckRect(index).center());
}

void MainFormFixture::ClickText(int index) {
    QRect row = form_->ServerList->visualItemRect(form_->ServerList->item(index));
    QTest::mouseClick(form_->ServerList->viewport(), Qt::LeftButton, {},
                      QPoint(row.right() - 20, row.center().y()));
}

void MainFormFixture::DoubleClick(int index) {
    QRect row = form_->ServerList->visualItemRect(form_->ServerList->item(index));
    QPoint at(row.right() - 20, row.center().y());
    QTest::mouseClick(form_->ServerList->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form_->ServerList->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(form_->ServerList->viewport(), Qt::LeftButton, {}, at);
}

void MainFormFixture::Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {},
                      QPoint(widget->width() / 2, widget->height() / 2));
}

void MainFormFixture::RightClickAt(QWidget* widget, QPoint at) {
    QPoint inWindow = widget->mapTo(form_.get(), at);
    QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {}, inWindow);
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
    for (int k = 0; k < form_->ServerList->Count(); ++k) {
        if (form_->ServerList->Selected(k)) {
            return k;
        }
    }
    return -1;
}

QString MainFormFixture::Status() const {
    return form_->LblStatus->text();
}

} // namespace testing_support
