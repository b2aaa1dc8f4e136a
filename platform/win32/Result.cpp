// SPDX-License-Identifier: MIT
#include "platform/Result.h"

#include <windows.h>

namespace platform {

// On Windows Errno holds the system's error code (GetLastError's), told in the system's words.
std::string SystemError::Text() const {
    std::string text = Operation;
    if (!Path.empty()) {
        text += " " + Path;
    }
    if (!Detail.empty()) {
        return text + ": " + Detail;
    }
    char* message = nullptr;
    DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(Errno), 0, reinterpret_cast<char*>(&message), 0, nullptr);
    std::string said = length > 0 && message != nullptr ? std::string(message, length) : "";
    LocalFree(message);
    // As strerror gives it: one line without the closing full stop.
    while (!said.empty() && (said.back() == '\r' || said.back() == '\n' || said.back() == ' ' ||
                             said.back() == '.')) {
        said.pop_back();
    }
    if (said.empty()) {
        said = "system error " + std::to_string(Errno);
    }
    return text + ": " + said;
}

SystemError LastError(std::string operation, std::string path) {
    return SystemError{std::move(operation), std::move(path), static_cast<int>(GetLastError()), {}};
}

} // namespace platform
