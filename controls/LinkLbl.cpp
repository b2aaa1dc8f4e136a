// SPDX-License-Identifier: MIT
#include "controls/LinkLbl.h"

#include "platform/ui/Shell.h"

using namespace platform::ui;

// Order matters: autoColors_ starts false, so SetAutoColors(true) is the call that paints blue.
// SetVisited(false) matches the field and does nothing, and under auto colours the two colour
// setters only store.
TLinkLabel::TLinkLabel(TWinControl* owner) : TLabel(owner) {
    SetVisited(false);
    SetAutoColors(true);
    SetHREF("http://");
    SetColorUnvisited(clBlue);
    SetColorVisited(clPurple);
    Font().SetUnderline(true);
    SetCursor(crHandPoint);
}

// Repaints only on a real change.
void TLinkLabel::SetAutoColors(bool value) {
    if (autoColors_ != value) {
        autoColors_ = value;
        UpdateColor();
    }
}

void TLinkLabel::SetColorUnvisited(TColor color) {
    if (colorUnvisited_ != color) {
        colorUnvisited_ = color;
        // Under auto colours the fixed blue and purple win, so a custom colour is stored but shows
        // only once AutoColors is off.
        if (!autoColors_) {
            UpdateColor();
        }
    }
}

void TLinkLabel::SetColorVisited(TColor color) {
    if (colorVisited_ != color) {
        colorVisited_ = color;
        if (!autoColors_) {
            UpdateColor();
        }
    }
}

void TLinkLabel::SetVisited(bool value) {
    if (visited_ != value) {
        visited_ = value;
        UpdateColor();
    }
}

void TLinkLabel::UpdateColor() {
    if (autoColors_) {
        // Uses clBlue and clPurple directly, not the stored colours.
        SetFontColor(visited_ ? clPurple : clBlue);
    } else {
        SetFontColor(visited_ ? colorVisited_ : colorUnvisited_);
    }
}

void TLinkLabel::MouseDown(TMouseButton button, int x, int y) {
    // Other buttons stop after the base handler; a left press does not set Visited.
    TLabel::MouseDown(button, x, y);
    if (button == TMouseButton::mbLeft) {
        platform::ui::ShellOpen(href_); // whatever it makes of the target, nothing is told
    }
}
