// SPDX-License-Identifier: MIT
#pragma once

#include "controls/HoverColors.h"
#include "platform/ui/Edit.h"

// A single-line edit box with the hover colours of the label-buttons.
class THyperTextBox : public THoverColors<platform::ui::TEdit> {
public:
    explicit THyperTextBox(platform::ui::TWinControl* owner = nullptr);
};
