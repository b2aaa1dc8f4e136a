// SPDX-License-Identifier: MIT
#pragma once

#include "controls/HoverColors.h"
#include "platform/ui/Label.h"

// A label used as a push button, lime that turns red under the pointer in the window.
class THyperLabel : public THoverColors<platform::ui::TLabel> {
public:
    explicit THyperLabel(platform::ui::TWinControl* owner = nullptr);
};
