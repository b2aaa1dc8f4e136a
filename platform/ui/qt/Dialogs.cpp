// SPDX-License-Identifier: MIT
#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"
#include "platform/ui/qt/QtBackend.h"

#include <QMessageBox>
#include <QPushButton>
#include <map>

namespace platform::ui {

namespace {

// Centred on the screen, not on its parent.
class CentredMessageBox : public QMessageBox {
protected:
    void showEvent(QShowEvent* event) override {
        // Centres after the base show, when the frame geometry has its final size.
        QMessageBox::showEvent(event);
        qt::CentreOnScreen(*this);
    }
};

} // namespace

void ShowPlatformErrorBox(const std::string& text) {
    // Not centred: a plain QMessageBox with the application title, one OK button and the default
    // font.
    QMessageBox box(QMessageBox::Critical, qt::ToQString(ApplicationTitle()), qt::ToQString(text),
                    QMessageBox::Ok);
    box.setFont(qt::ToQFont(TFont()));
    box.exec();
}

TModalResult PlatformMessageDlg(const std::string& text, TMsgDlgType type,
                                const std::vector<TMsgDlgBtn>& buttons) {
    CentredMessageBox box;
    box.setFont(qt::ToQFont(TFont()));
    box.setText(qt::ToQString(text));
    box.setWindowTitle(DialogCaption(type));
    // Any type outside these four cases leaves the box without an icon.
    switch (type) {
    case TMsgDlgType::mtWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case TMsgDlgType::mtError:
        box.setIcon(QMessageBox::Critical);
        break;
    case TMsgDlgType::mtInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case TMsgDlgType::mtConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    // Blocks input to every window of the application until answered.
    box.setWindowModality(Qt::ApplicationModal);
    // Keyed by button pointer, because clickedButton reports the pressed button that way.
    std::map<QAbstractButton*, TModalResult> results;
    // Qt lays the buttons out by role, not by list order. A button listed twice is added twice,
    // and both copies map to the same result.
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
    // clickedButton is null when no button was pressed, which misses the map.
    auto found = results.find(box.clickedButton());
    // Closed by its close box or Escape: no answer that proceeds.
    return found != results.end() ? found->second : TModalResult::mrCancel;
}

} // namespace platform::ui
