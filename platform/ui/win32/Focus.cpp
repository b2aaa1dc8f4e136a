// SPDX-License-Identifier: MIT
#include "platform/ui/win32/WindowPeer.h"

#include <vector>

namespace platform::ui::win32 {
namespace {

// The windowed controls Tab reaches, in the order they were made, as the other platform
// walks them.
void CollectTabStops(const TWinControl& parent, std::vector<HWND>& stops) {
    for (TControl* child : parent.Controls()) {
        auto* windowed = dynamic_cast<TWinControl*>(child);
        if (windowed == nullptr) {
            continue;
        }
        HWND window = WindowOf(*windowed);
        if (window == nullptr || !IsWindowVisible(window) || !IsWindowEnabled(window)) {
            continue;
        }
        if (windowed->TabStop()) {
            stops.push_back(window);
        }
        CollectTabStops(*windowed, stops);
    }
}

} // namespace

bool MoveFocus(HWND from, bool back) {
    auto* form = dynamic_cast<TWinControl*>(ControlOf(GetAncestor(from, GA_ROOT)));
    if (form == nullptr) {
        return false;
    }
    std::vector<HWND> stops;
    CollectTabStops(*form, stops);
    if (stops.empty()) {
        return true;
    }
    std::size_t at = stops.size();
    for (std::size_t k = 0; k < stops.size(); ++k) {
        if (stops[k] == from) {
            at = k;
        }
    }
    std::size_t count = stops.size();
    std::size_t next = at == count ? (back ? count - 1 : 0)
                       : back      ? (at + count - 1) % count
                                   : (at + 1) % count;
    SetFocus(stops[next]);
    // An edit box reached by the keyboard has its text selected, ready to be typed over.
    wchar_t type[16] = {};
    GetClassNameW(stops[next], type, 16);
    if (lstrcmpiW(type, L"EDIT") == 0) {
        SendMessageW(stops[next], EM_SETSEL, 0, -1);
    }
    return true;
}

} // namespace platform::ui::win32
