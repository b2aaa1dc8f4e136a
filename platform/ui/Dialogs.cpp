// SPDX-License-Identifier: MIT
#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Services.h"

#include <QMessageBox>
#include <QPushButton>
#include <map>

namespace platform::ui {

namespace {

// Centred on the screen, not on its parent.
class CentredMessageBox : public QMessageBox {
protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        CentreOnScreen(*this);
    }
};

} // namespace

TModalResult MessageDlg(const QString& text, TMsgDlgType type,
                        std::initializer_list<TMsgDlgBtn> buttons) {
    return CurrentServices().MessageDialog(text, type, std::vector<TMsgDlgBtn>(buttons));
}

TModalResult PlatformMessageDlg(const QString& text, TMsgDlgType type,
                                const std::vector<TMsgDlgBtn>& buttons) {
    CentredMessageBox box;
    box.setFont(platform::ui::FormFont());
    box.setText(text);
    switch (type) {
    case TMsgDlgType::mtWarning:
        box.setWindowTitle("Warning");
        box.setIcon(QMessageBox::Warning);
        break;
    case TMsgDlgType::mtError:
        box.setWindowTitle("Error");
        box.setIcon(QMessageBox::Critical);
        break;
    case TMsgDlgType::mtInformation:
        box.setWindowTitle("Information");
        box.setIcon(QMessageBox::Information);
        break;
    case TMsgDlgType::mtConfirmation:
        box.setWindowTitle("Confirm");
        box.setIcon(QMessageBox::Question);
        break;
    }
    box.setWindowModality(Qt::ApplicationModal);
    std::map<QAbstractButton*, TModalResult> results;
    for (TMsgDlgBtn button : buttons) {
        switch (button) {
        case TMsgDlgBtn::mbYes:
            results[box.addButton("&Yes", QMessageBox::YesRole)] = TModalResult::mrYes;
            break;
        case TMsgDlgBtn::mbNo:
            results[box.addButton("&No", QMessageBox::NoRole)] = TModalResult::mrNo;
            break;
        case TMsgDlgBtn::mbOK:
            results[box.addButton("OK", QMessageBox::AcceptRole)] = TModalResult::mrOK;
            break;
        case TMsgDlgBtn::mbCancel:
            results[box.addButton("Cancel", QMessageBox::RejectRole)] = TModalResult::mrCancel;
            break;
        }
    }
    box.exec();
    auto found = results.find(box.clickedButton());
    // Closed by its close box or Escape: no answer that proceeds.
    return found != results.end() ? found->second : TModalResult::mrCancel;
}

} // namespace platform::ui
