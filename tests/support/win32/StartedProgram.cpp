// SPDX-License-Identifier: MIT
// A stand-in for the game: writes where it was started (its folder, its current folder and
// its command line, a line each) into "started.txt" beside itself, and the game's "Server
// List" as it reads it, through the Registry API, into "setting.txt" ("(none)" when there is
// none). While a file "hold" is beside it, it keeps running; it writes "ended.txt" as it ends.
#include <string>
#include <windows.h>

namespace {

// Written whole under another name first, so that a reader sees all of it or nothing.
bool Say(const std::string& folder, const std::string& name, const std::string& text) {
    std::string temp = folder + name + ".tmp";
    HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return ok && MoveFileExA(temp.c_str(), (folder + name).c_str(), MOVEFILE_REPLACE_EXISTING);
}

// As the game reads it: a 32-bit program's plain calls, no view asked for.
std::string ServerList() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Battle.net\\Configuration", 0, KEY_READ,
                      &key) != ERROR_SUCCESS) {
        return "(none)";
    }
    char value[4096] = {};
    DWORD size = sizeof value - 1;
    DWORD type = REG_NONE;
    LONG status =
        RegQueryValueExA(key, "Server List", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) {
        return "(none)";
    }
    return value;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char self[MAX_PATH] = {};
    char current[MAX_PATH] = {};
    DWORD selfLength = GetModuleFileNameA(nullptr, self, MAX_PATH);
    GetCurrentDirectoryA(MAX_PATH, current);
    std::string folder(self, selfLength);
    folder.resize(folder.find_last_of('\\') + 1);
    if (!Say(folder, "setting.txt", ServerList()) ||
        !Say(folder, "started.txt", folder + "\n" + current + "\n" + GetCommandLineA() + "\n")) {
        return 1;
    }
    const std::string hold = folder + "hold";
    while (GetFileAttributesA(hold.c_str()) != INVALID_FILE_ATTRIBUTES) {
        Sleep(20);
    }
    return Say(folder, "ended.txt", "") ? 0 : 1;
}
