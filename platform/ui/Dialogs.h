// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace platform::ui {

// The platform's standard message dialog: modal, centred on the screen, with the captions,
// icons and buttons (in the Windows order) of its kind.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel };
enum class TModalResult { mrYes, mrNo, mrOK, mrCancel };

// The dialog's caption for its kind, the same on every platform.
const char* DialogCaption(TMsgDlgType type);

TModalResult MessageDlg(const std::string& text, TMsgDlgType type,
                        std::initializer_list<TMsgDlgBtn> buttons);

// The platform's own dialog; MessageDlg goes through the services, whose default this is.
// Closed by its close box or Escape, it answers mrCancel.
TModalResult PlatformMessageDlg(const std::string& text, TMsgDlgType type,
                                const std::vector<TMsgDlgBtn>& buttons);

} // namespace platform::ui
