// SPDX-License-Identifier: MIT
#include "controls/HyperLabel.h"

using namespace platform::ui;

// Hand pointer and hover colours come wholly from THoverColors itself.
THyperLabel::THyperLabel(TWinControl* owner) : THoverColors<TLabel>(owner) {}
