// SPDX-License-Identifier: MIT
#include "platform/ui/Dialogs.h"

#include "platform/ui/Services.h"

namespace platform::ui {

const char* DialogCaption(TMsgDlgType type) {
    // mtConfirmation leaves the switch and shares the "Confirm" fallback with any value not
    // listed.
    switch (type) {
    case TMsgDlgType::mtWarning:
        return "Warning";
    case TMsgDlgType::mtError:
        return "Error";
    case TMsgDlgType::mtInformation:
        return "Information";
    case TMsgDlgType::mtConfirmation:
        break;
    }
    return "Confirm";
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType type,
                        std::initializer_list<TMsgDlgBtn> buttons) {
    // The buttons are copied into a vector for the services. The answer is whatever the current
    // services return.
    return CurrentServices().MessageDialog(text, type, std::vector<TMsgDlgBtn>(buttons));
}

} // namespace platform::ui
