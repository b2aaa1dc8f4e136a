// SPDX-License-Identifier: MIT
#include "platform/ui/Controls.h"

#include "platform/ui/Backend.h"
#include "platform/ui/Menus.h"

#include <algorithm>

namespace platform::ui {

// The parent's font is copied before OnChange is set, so the copy notifies nobody. The control is
// added to the parent's list, which is what lets the parent free it later.
TControl::TControl(TWinControl* parent) : parent_(parent) {
    if (parent_ != nullptr) {
        font_.Assign(parent_->Font()); // the parent's font until the control is given its own
        parent_->controls_.push_back(this);
    }
    font_.OnChange = [this] { Changed(TProperty::Font); };
}

// The font handler is cleared first so that later font changes cannot call Changed on an object
// being destroyed.
TControl::~TControl() {
    font_.OnChange = nullptr;
    peer_.reset();
    if (parent_ != nullptr) {
        auto& siblings = parent_->controls_;
        // Every entry equal to this is removed. This is what lets the loop in TWinControl's
        // destructor end.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TControl::AttachPeer(std::unique_ptr<TControlPeer> peer) {
    peer_ = std::move(peer);
}

// Until a peer is attached, as during construction, a change is only stored.
void TControl::Changed(TProperty what) {
    if (peer_) {
        peer_->Changed(what);
    }
}

void TControl::SetName(std::string name) {
    TObject::SetName(std::move(name));
    Changed(TProperty::Name);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Bounds are kept as edges: SetBounds(10, 20, 100, 50) stores left 10, top 20, right 110,
    // bottom 70.
    bounds_ = {left, top, left + width, top + height};
    Changed(TProperty::Bounds);
}

void TControl::SetVisible(bool value) {
    visible_ = value;
    Changed(TProperty::Visible); // told even unchanged: a window may have been closed meanwhile
}

void TControl::SetEnabled(bool value) {
    if (enabled_ != value) {
        enabled_ = value;
        Changed(TProperty::Enabled);
    }
}

void TControl::SetColor(TColor color) {
    if (color_ != color) {
        color_ = color;
        Changed(TProperty::Color);
    }
}

void TControl::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    Changed(TProperty::Cursor);
}

// Like SetEnabled and SetColor, an equal value raises no change. SetVisible, SetCursor and
// SetAccessibleName always raise one.
void TControl::SetCaption(std::string caption) {
    if (caption_ != caption) {
        caption_ = std::move(caption);
        Changed(TProperty::Caption);
    }
}

void TControl::SetAccessibleName(std::string name) {
    accessibleName_ = std::move(name);
    Changed(TProperty::AccessibleName);
}

void TControl::Invalidate() {
    if (peer_) {
        peer_->Invalidate();
    }
}

void TControl::Click() {
    if (OnClick) {
        OnClick(this);
    }
}

void TControl::MouseDown(TMouseButton button, int x, int y) {
    if (button == TMouseButton::mbLeft) {
        pressed_ = true; // the click comes with the release over the control
    }
    if (OnMouseDown) {
        OnMouseDown(this, button, x, y);
    }
}

void TControl::MouseUp(TMouseButton button, int x, int y) {
    // Left press at (5,5), left release at (5,5) in a 100x50 control: Click runs. Released far
    // outside it, pressed_ is still cleared but there is no click. A right release never clicks
    // and leaves pressed_ alone.
    bool click = pressed_ && button == TMouseButton::mbLeft && ClientRect().Contains(x, y);
    if (button == TMouseButton::mbLeft) {
        pressed_ = false;
    }
    if (click) {
        Click();
    }
}

void TControl::MouseEnter() {
    if (OnMouseEnter) {
        OnMouseEnter(this);
    }
}

void TControl::MouseLeave() {
    if (OnMouseLeave) {
        OnMouseLeave(this);
    }
}

bool TControl::ContextPopup(TPoint screen) {
    bool handled = false;
    // The handler may set handled to true, which keeps the popup menu from showing.
    if (OnContextPopup) {
        OnContextPopup(this, screen, handled);
    }
    if (!handled && popupMenu_ != nullptr) {
        popupMenu_->Popup(screen.X, screen.Y);
        handled = true;
    }
    return handled;
}

TWinControl::TWinControl(TWinControl* parent) : TControl(parent) {}

TWinControl::~TWinControl() {
    // Each delete runs ~TControl, which takes the child off controls_, so the list shrinks until
    // it is empty, the last made freed first.
    while (!controls_.empty()) {
        delete controls_.back(); // takes itself off the list
    }
}

void TWinControl::SetTabStop(bool value) {
    tabStop_ = value;
    Changed(TProperty::TabStop);
}

TGraphicControl::TGraphicControl(TWinControl* parent) : TControl(parent) {
    // The peer is attached here in the base constructor, before any derived members exist.
    AttachPeer(backend::NewGraphicControlPeer(*this));
}

} // namespace platform::ui
