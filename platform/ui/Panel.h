// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Controls.h"

namespace platform::ui {

// A plain panel: a coloured rectangle that holds other controls.
class TPanel : public TWinControl {
public:
    explicit TPanel(TWinControl* parent = nullptr);
};

} // namespace platform::ui
