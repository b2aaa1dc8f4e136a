// SPDX-License-Identifier: MIT
#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"
#include "platform/ui/win32/Win32Backend.h"

#include <algorithm>

namespace platform::ui {

// Modal for every window of the program, centred on the screen (it has no owner).
void ShowPlatformErrorBox(const std::string& text) {
    MessageBoxW(nullptr, win32::Widen(text).c_str(), win32::Widen(ApplicationTitle()).c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
}

TModalResult PlatformMessageDlg(const std::string& text, TMsgDlgType type,
                                const std::vector<TMsgDlgBtn>& buttons) {
    UINT flags = MB_TASKMODAL | MB_SETFOREGROUND;
    switch (type) {
    case TMsgDlgType::mtWarning:
        flags |= MB_ICONWARNING;
        break;
    case TMsgDlgType::mtError:
        flags |= MB_ICONERROR;
        break;
    case TMsgDlgType::mtInformation:
        flags |= MB_ICONINFORMATION;
        break;
    case TMsgDlgType::mtConfirmation:
        flags |= MB_ICONQUESTION;
        break;
    }
    auto has = [&buttons](TMsgDlgBtn button) {
        return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
    };
    // The platform's box has fixed sets of buttons: the one that holds those asked for.
    if (has(TMsgDlgBtn::mbYes) || has(TMsgDlgBtn::mbNo)) {
        flags |= static_cast<UINT>(has(TMsgDlgBtn::mbCancel) ? MB_YESNOCANCEL : MB_YESNO);
    } else {
        flags |= static_cast<UINT>(has(TMsgDlgBtn::mbCancel) ? MB_OKCANCEL : MB_OK);
    }
    int answer = MessageBoxW(nullptr, win32::Widen(text).c_str(),
                             win32::Widen(DialogCaption(type)).c_str(), flags);
    switch (answer) {
    case IDYES:
        return TModalResult::mrYes;
    case IDNO:
        return TModalResult::mrNo;
    case IDOK:
        return has(TMsgDlgBtn::mbOK) ? TModalResult::mrOK : TModalResult::mrCancel;
    default:
        // Closed by its close box or Escape: no answer that proceeds.
        return TModalResult::mrCancel;
    }
}

} // namespace platform::ui
