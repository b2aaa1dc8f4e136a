// SPDX-License-Identifier: MIT
#include "platform/ui/Dialogs.h"

#include "platform/ui/Services.h"

namespace platform::ui {

TModalResult MessageDlg(const std::string& text, TMsgDlgType type,
                        std::initializer_list<TMsgDlgBtn> buttons) {
    return CurrentServices().MessageDialog(text, type, std::vector<TMsgDlgBtn>(buttons));
}

} // namespace platform::ui
