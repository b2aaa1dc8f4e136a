// SPDX-License-Identifier: MIT
#include "platform/ui/Panel.h"

#include "platform/ui/Control.h"

namespace platform::ui {

TPanel::TPanel(QWidget* owner) : QWidget(owner) {
    setAutoFillBackground(true);
}

void TPanel::SetColor(TColor color) {
    platform::ui::SetBackgroundColor(*this, color);
}

} // namespace platform::ui
