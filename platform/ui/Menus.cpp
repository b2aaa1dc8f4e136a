// SPDX-License-Identifier: MIT
#include "platform/ui/Menus.h"

#include "platform/ui/Backend.h"

namespace platform::ui {

void TMenuItem::Click() {
    // An item with no handler does nothing when clicked.
    if (OnClick) {
        OnClick(this);
    }
}

TPopupMenu::TPopupMenu(TControl* owner) : owner_(owner), peer_(backend::NewPopupMenuPeer(*this)) {}

TPopupMenu::~TPopupMenu() {
    // The peer is released while the items still exist. Its declaration after items_ gives the
    // same order when destruction is left to the members.
    peer_.reset(); // before the items it shows
}

TMenuItem* TPopupMenu::Add(const std::string& caption) {
    items_.push_back(std::make_unique<TMenuItem>(caption));
    // The peer is told only after the item is stored. The unique_ptr keeps the item's address
    // fixed while the vector grows.
    peer_->ItemAdded(*items_.back());
    return items_.back().get();
}

void TPopupMenu::Popup(int x, int y) {
    peer_->Popup(x, y);
}

} // namespace platform::ui
