// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/CheckListBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Types.h"

#include <functional>
#include <string>
#include <vector>

// The user's input to a window and what the screen shows, for the tests that are about the
// window's behaviour whichever backend draws it. Each backend's test support defines these
// (tests/support/qt/ through Qt's test events, tests/support/win32/ through the messages
// Windows sends a window); a test program links exactly one. Points are in the control's
// own logical pixels, also for a control without a window of its own.
namespace testing_support {

using platform::ui::TBitmap;
using platform::ui::TCheckListBox;
using platform::ui::TControl;
using platform::ui::TPoint;

// Takes the events that are waiting, and those they cause.
void ProcessEvents();
// Takes events until the condition holds or a few seconds have passed; tells whether it held.
bool WaitUntil(const std::function<bool()>& condition);
// Waits until a window is on the screen and painted.
bool WaitShown(const TControl& window);
// Whether a window is shown on the screen.
bool IsOnScreen(const TControl& window);

void LeftClick(const TControl& control, TPoint at);
// Press, release, then the double click and its release, as the mouse sends them.
void DoubleClick(const TControl& control, TPoint at);
void MoveMouse(const TControl& control, TPoint at);
void PressSpace(const TControl& control);

// An edit box's caret and selection, then keys into it.
void PutCaretAtEnd(const TControl& edit);
void SelectAll(const TControl& edit);
void PressBackspace(const TControl& edit);
void TypeText(const TControl& edit, const std::string& text);
// Puts the text on the clipboard and pastes it into the box.
void PasteText(const TControl& edit, const std::string& text);

// A row of a check list: its check box and a point on its text, in the list's pixels.
TPoint CheckBoxPoint(const TCheckListBox& list, int index);
TPoint TextPoint(const TCheckListBox& list, int index);

// Right-clicks at a point and reads the popup menu that opens: its items' texts, "-" for a
// separator (empty when no menu opened). Then picks the item at index `pick` as the user
// would, or closes the menu without a choice when pick is -1.
std::vector<std::string> PopupMenuAt(const TControl& control, TPoint at, int pick = -1);

// A top-level window as the window system shows it.
struct WindowFrame {
    std::string title;
    int clientWidth = 0;
    int clientHeight = 0;
    bool resizable = true;
    bool maximizable = true;
};
WindowFrame FrameOf(const TControl& window);

// What a control shows on the screen: its client area as pf32bit pixels.
TBitmap Snapshot(const TControl& control);
// Saves a snapshot in the folder VANTOREL_SCREENSHOTS names, if it names one; the file is
// the name and the backend's picture format.
void SaveScreenshot(const TBitmap& picture, const std::string& name);

} // namespace testing_support
