// SPDX-License-Identifier: MIT
#include "controls/LinkLbl.h"

#include "platform/ui/Shell.h"

#include <QMouseEvent>

using namespace platform::ui;

TLinkLabel::TLinkLabel(QWidget* owner) : TLabel(owner) {
    SetVisited(false);
    SetAutoColors(true);
    SetHREF("http://");
    SetColorUnvisited(clBlue);
    SetColorVisited(clPurple);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    SetCursor(crHandPoint);
}

void TLinkLabel::SetAutoColors(bool value) {
    if (autoColors_ != value) {
        autoColors_ = value;
        UpdateColor();
    }
}

void TLinkLabel::SetColorUnvisited(TColor color) {
    if (colorUnvisited_ != color) {
        colorUnvisited_ = color;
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
        SetFontColor(visited_ ? clPurple : clBlue);
    } else {
        SetFontColor(visited_ ? colorVisited_ : colorUnvisited_);
    }
}

void TLinkLabel::mousePressEvent(QMouseEvent* event) {
    TLabel::mousePressEvent(event); // the label's own press handling first
    if (event->button() == Qt::LeftButton) {
        platform::ui::ShellOpen(href_); // whatever it makes of the target, nothing is told
    }
}
