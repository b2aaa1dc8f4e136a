// SPDX-License-Identifier: MIT
#include "platform/ui/ProgressBar.h"

#include "platform/ui/Backend.h"

namespace platform::ui {

TProgressBar::TProgressBar(TWinControl* parent) : TWinControl(parent) {
    AttachPeer(backend::NewProgressBarPeer(*this));
}

void TProgressBar::SetStyle(TProgressBarStyle style) {
    // The new style is stored before Changed, so the peer switches between normal and marquee from
    // the stored value.
    style_ = style;
    Changed(TProperty::Style);
}

} // namespace platform::ui
