// SPDX-License-Identifier: MIT
#include "platform/ui/Form.h"

#include "platform/ui/Backend.h"

namespace platform::ui {

// A form starts hidden and on the button face colour, both set before the peer exists. Having no
// parent, it keeps TFont's default font.
TForm::TForm() : TWinControl(nullptr) {
    SetVisible(false);
    SetColor(clBtnFace);
    AttachPeer(backend::NewFormPeer(*this));
}

TForm::~TForm() = default;

TFormPeer& TForm::FormPeer() const {
    return *static_cast<TFormPeer*>(Peer());
}

// The border style and the border icons both report TProperty::Border.
void TForm::SetBorderStyle(TBorderStyle style) {
    borderStyle_ = style;
    Changed(TProperty::Border);
}

void TForm::SetBorderIcons(unsigned icons) {
    borderIcons_ = icons;
    Changed(TProperty::Border);
}

void TForm::SetIcon(const TBitmap& icon) {
    icon_ = icon;
    Changed(TProperty::Icon);
}

void TForm::Close() {
    // Only the peer is asked. Per the form's contract, the rest of the close sequence comes back
    // through CloseQuery and DoClose.
    FormPeer().Close();
}

bool TForm::CloseQuery() {
    // Without a handler, the form may close. The handler may set canClose to false to refuse.
    bool canClose = true;
    if (OnCloseQuery) {
        OnCloseQuery(this, canClose);
    }
    return canClose;
}

void TForm::DoClose() {
    if (OnClose) {
        OnClose(this);
    }
}

void TForm::DoShow() {
    if (OnShow) {
        OnShow(this);
    }
}

} // namespace platform::ui
