// SPDX-License-Identifier: MIT
#include "platform/ui/Shell.h"

#include "platform/ui/Services.h"

namespace platform::ui {
void ShellOpen(const std::string& target) {
    // The call goes through the current services, so a test's ScopedServices takes it instead of
    // the desktop.
    CurrentServices().ShellOpen(target);
}

} // namespace platform::ui
