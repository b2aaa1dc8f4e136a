// SPDX-License-Identifier: MIT
// Starts the program its command line names as cmd starts a windowed program on Windows: in
// cmd's console, but with no standard handles of its own. Waits for it and ends with its
// exit status (or 255 when it could not start).
#include <string>
#include <windows.h>

int main() {
    std::wstring line = GetCommandLineW();
    // The rest of the line after this program's own name.
    std::size_t at = line[0] == L'"' ? line.find(L'"', 1) + 1 : line.find(L' ');
    std::wstring rest = at == std::wstring::npos ? L"" : line.substr(at);
    rest.erase(0, rest.find_first_not_of(L' '));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, rest.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return 255;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 255;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
