#pragma once

#include <functional>
#include <string>

// The desktop's "open" service, standing in for the Windows shell: a web or mail address
// goes to the user's browser or mail program. Nothing is reported when it cannot be opened.
namespace platform::ui {

void ShellOpen(const std::string& target);

// Replaces the service (tests use this so that nothing real opens); an empty one restores it.
void SetShellOpenHandler(std::function<void(const std::string&)> handler);

} // namespace platform::ui
