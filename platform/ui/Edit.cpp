// SPDX-License-Identifier: MIT
#include "platform/ui/Edit.h"

#include "platform/ui/Backend.h"

namespace platform::ui {

// These are set before AttachPeer, so their Changed calls reach no peer; only the stored values
// remain.
TEdit::TEdit(TWinControl* parent) : TWinControl(parent) {
    SetColor(clWindow);
    SetCursor(crIBeam);
    SetTabStop(true);
    AttachPeer(backend::NewEditPeer(*this));
}

TEditPeer& TEdit::EditPeer() const {
    // The cast relies on NewEditPeer having made a TEditPeer. The text lives in the peer, not in
    // the control.
    return *static_cast<TEditPeer*>(Peer());
}

std::string TEdit::Text() const {
    return EditPeer().Text();
}

void TEdit::SetText(const std::string& text) {
    EditPeer().SetText(text);
}

} // namespace platform::ui
