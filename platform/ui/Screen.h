// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Cursor.h"
#include "platform/ui/Types.h"

// The screen as the backend sees it.
namespace platform::ui {

// The pointer shape shown over every window of the program; crDefault gives each control
// its own again.
void SetScreenCursor(TCursor cursor);
TCursor ScreenCursor();

// Bits per pixel of the primary screen; 24 when there is none.
int ScreenColorDepth();

// The primary screen's area for windows, without the desktop's panels.
TRect ScreenWorkArea();

} // namespace platform::ui
