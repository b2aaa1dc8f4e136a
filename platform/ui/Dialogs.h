#pragma once

#include <QString>
#include <functional>
#include <initializer_list>

// The platform's standard message dialog: modal, centred on the screen, with the captions,
// icons and buttons (in the Windows order) of its kind.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel };
enum class TModalResult { mrYes, mrNo, mrOK, mrCancel };

TModalResult MessageDlg(const QString& text, TMsgDlgType type,
                        std::initializer_list<TMsgDlgBtn> buttons);

// Tests answer dialogs here instead of on screen; empty restores the real dialog.
using TMessageDlgHandler = std::function<TModalResult(const QString& text, TMsgDlgType type)>;
void SetMessageDlgHandler(TMessageDlgHandler handler);
