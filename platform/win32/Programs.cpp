// SPDX-License-Identifier: MIT
#include "platform/Programs.h"

#include <string>
#include <windows.h>

namespace platform {

// The program is named as the application as well as on the command line, quoted: an
// unquoted path with spaces would let Windows try "C:\Program.exe" first. It starts in its
// own folder, where a game of its time looks for its data files.
Result<void> StartProgram(std::string_view dosPath, const std::function<void()>&,
                          std::chrono::milliseconds) {
    std::string application(dosPath);
    std::string commandLine = "\"" + application + "\"";
    std::string folder;
    if (auto slash = application.find_last_of('\\'); slash != std::string::npos) {
        folder = application.substr(0, slash + 1);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
        return LastError("start", application);
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return {};
}

} // namespace platform
