// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphics.h"

#include <string>
#ifndef NOMINMAX
#define NOMINMAX // std::min and std::max stay usable beside the platform's header
#endif
#include <windows.h>

// The Win32 backend's conversions and its way from a control to its window and back, for the
// peers and for the tests that drive the window through the platform's own messages.
namespace platform::ui::win32 {

// System colours are the desktop's own (GetSysColor).
COLORREF ToColorRef(TColor color);

// The font's GDI object, made once for each distinct font and kept for the program's life.
HFONT FontHandle(const TFont& font);

// The interface's text is UTF-8; the platform's wide calls take UTF-16.
std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);

// The window behind a control; null for a control whose peer has none.
HWND WindowOf(const TControl& control);
// The control behind a window of this backend; null for any other window.
TControl* ControlOf(HWND window);

// The client area of the control's window as the screen shows it, in pf32bit; an empty bitmap
// when the control has no window.
TBitmap Snapshot(const TControl& control);

} // namespace platform::ui::win32
