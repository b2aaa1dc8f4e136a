// SPDX-License-Identifier: MIT
#include "controls/HyperTextBox.h"

using namespace platform::ui;

THyperTextBox::THyperTextBox(QWidget* owner) : THoverColors<TEdit>(owner) {}
