// SPDX-License-Identifier: MIT
#include "platform/ui/CheckListBox.h"

#include "platform/ui/Backend.h"

namespace platform::ui {

// The colour and tab stop are set before the peer is attached.
TCheckListBox::TCheckListBox(TWinControl* parent) : TWinControl(parent) {
    SetColor(clWindow);
    SetTabStop(true);
    AttachPeer(backend::NewCheckListBoxPeer(*this));
}

// The cast is sound because the constructor attached the peer NewCheckListBoxPeer made; it relies
// on Peer() being set.
TCheckListBoxPeer& TCheckListBox::ListPeer() const {
    return *static_cast<TCheckListBoxPeer*>(Peer());
}

// The items, marks and selection live only in the peer; nothing is copied here.
int TCheckListBox::Count() const {
    return ListPeer().Count();
}

void TCheckListBox::AddItem(const std::string& text) {
    ListPeer().Add(text);
}

void TCheckListBox::Clear() {
    ListPeer().Clear();
}

bool TCheckListBox::Checked(int index) const {
    return ListPeer().Checked(index);
}

void TCheckListBox::SetChecked(int index, bool checked) {
    ListPeer().SetChecked(index, checked);
}

int TCheckListBox::ItemIndex() const {
    return ListPeer().ItemIndex();
}

void TCheckListBox::SetItemIndex(int index) {
    ListPeer().SetItemIndex(index);
}

std::string TCheckListBox::ItemText(int index) const {
    return ListPeer().ItemText(index);
}

// The backend calls this after a user's check; with no OnClickCheck set, nothing happens.
// Subclasses may override it.
void TCheckListBox::ClickCheck() {
    if (OnClickCheck) {
        OnClickCheck(this);
    }
}

// Raised by the backend after a user's double click; with no OnDblClick set, nothing happens.
void TCheckListBox::DblClick() {
    if (OnDblClick) {
        OnDblClick(this);
    }
}

} // namespace platform::ui
