// SPDX-License-Identifier: MIT
#include "controls/HyperLabel.h"

using namespace platform::ui;

THyperLabel::THyperLabel(QWidget* owner) : THoverColors<TLabel>(owner) {}
