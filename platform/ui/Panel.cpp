// SPDX-License-Identifier: MIT
#include "platform/ui/Panel.h"

#include "platform/ui/Backend.h"

namespace platform::ui {

TPanel::TPanel(TWinControl* parent) : TWinControl(parent) {
    // Panels take the button-face colour, which is set before the peer is attached.
    SetColor(clBtnFace);
    AttachPeer(backend::NewPanelPeer(*this));
}

} // namespace platform::ui
