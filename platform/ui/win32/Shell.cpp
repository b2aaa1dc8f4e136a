// SPDX-License-Identifier: MIT
#include "platform/ui/Shell.h"

#include "platform/ui/win32/Win32Backend.h"

#include <shellapi.h>

namespace platform::ui {

void PlatformShellOpen(const std::string& target) {
    // Only a web or mail address: the shell would run a program named by anything else.
    bool address = target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0 ||
                   target.rfind("mailto:", 0) == 0;
    if (!address) {
        return;
    }
    ShellExecuteW(nullptr, L"open", win32::Widen(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace platform::ui
