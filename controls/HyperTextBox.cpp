// SPDX-License-Identifier: MIT
#include "controls/HyperTextBox.h"

using namespace platform::ui;

// Adds nothing to THoverColors; the edit box takes its hover colours from it.
THyperTextBox::THyperTextBox(TWinControl* owner) : THoverColors<TEdit>(owner) {}
