// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Color.h"

#include <QWidget>
#include <functional>

class QObject;

namespace platform::ui {

// What the platform's controls share: a font colour that changes (and repaints) only when
// it really changes, the pointer shape by its stored number, and click events.
using TNotifyEvent = std::function<void(QObject* sender)>;

// Sets the widget's text colour when it differs from the current one; returns whether it did.
bool SetTextColor(QWidget& widget, TColor& current, TColor color);

void SetCursorShape(QWidget& widget, TCursor cursor);

// Moves a top-level window so that its frame is centred on the primary screen.
void CentreOnScreen(QWidget& window);

// An opaque background of the given colour.
void SetBackgroundColor(QWidget& widget, TColor color);

} // namespace platform::ui
