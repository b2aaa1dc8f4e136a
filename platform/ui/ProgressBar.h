// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Controls.h"

namespace platform::ui {

enum class TProgressBarStyle { pbstNormal, pbstMarquee };

// The platform's progress bar; the marquee style moves on its own, for work of unknown length.
class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TWinControl* parent = nullptr);

    TProgressBarStyle Style() const { return style_; }
    void SetStyle(TProgressBarStyle style);

private:
    TProgressBarStyle style_ = TProgressBarStyle::pbstNormal;
};

} // namespace platform::ui
