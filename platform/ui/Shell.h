// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

// The desktop's "open" service, standing in for the Windows shell: a web or mail address
// goes to the user's browser or mail program. Nothing is reported when it cannot be opened.
namespace platform::ui {

void ShellOpen(const std::string& target);

// The desktop's own "open"; ShellOpen goes through the services, whose default this is.
void PlatformShellOpen(const std::string& target);

} // namespace platform::ui
