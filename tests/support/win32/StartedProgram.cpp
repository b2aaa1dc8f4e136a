// SPDX-License-Identifier: MIT
// A stand-in for the game: writes where it was started (its folder, its current folder and
// its command line, a line each) into "started.txt" beside itself, and ends.
#include <string>
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char self[MAX_PATH] = {};
    char current[MAX_PATH] = {};
    DWORD selfLength = GetModuleFileNameA(nullptr, self, MAX_PATH);
    GetCurrentDirectoryA(MAX_PATH, current);
    std::string folder(self, selfLength);
    folder.resize(folder.find_last_of('\\') + 1);
    std::string said = folder + "\n" + current + "\n" + GetCommandLineA() + "\n";
    // Written whole under another name first, so that a reader sees all of it or nothing.
    std::string temp = folder + "started.tmp";
    HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD written = 0;
    BOOL ok = WriteFile(file, said.data(), static_cast<DWORD>(said.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok ||
        !MoveFileExA(temp.c_str(), (folder + "started.txt").c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return 1;
    }
    return 0;
}
