// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Color.h"

#include <QWidget>

namespace platform::ui {

// A plain panel: a coloured rectangle that holds other controls.
class TPanel : public QWidget {
public:
    explicit TPanel(QWidget* owner = nullptr);
    void SetColor(TColor color);
};

} // namespace platform::ui
