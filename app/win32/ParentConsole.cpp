// SPDX-License-Identifier: MIT
#include "app/win32/ParentConsole.h"

#include <cstdio>
#include <windows.h>

namespace {

DWORD TypeOf(HANDLE handle) {
    return handle == nullptr || handle == INVALID_HANDLE_VALUE ? FILE_TYPE_UNKNOWN
                                                               : GetFileType(handle);
}

bool FileOrPipe(HANDLE handle) {
    DWORD type = TypeOf(handle);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

// Once attached: a handle the starting program gave on purpose, a file, a pipe or a device
// such as NUL. A handle of the console itself is reopened all the same: the C library's
// stream was not open on it when the library started.
bool Redirected(HANDLE handle) {
    DWORD mode = 0;
    return FileOrPipe(handle) ||
           (TypeOf(handle) == FILE_TYPE_CHAR && !GetConsoleMode(handle, &mode));
}

void ReopenOnConsole(DWORD which, std::FILE* stream) {
    HANDLE console =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) {
        return;
    }
    SetStdHandle(which, console);
    if (std::freopen("CONOUT$", "w", stream) != nullptr) {
        std::setvbuf(stream, nullptr, _IONBF, 0);
    }
}

} // namespace

void UseParentConsole() {
    if ((FileOrPipe(GetStdHandle(STD_OUTPUT_HANDLE)) &&
         FileOrPipe(GetStdHandle(STD_ERROR_HANDLE))) ||
        !AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    if (!Redirected(GetStdHandle(STD_OUTPUT_HANDLE))) {
        ReopenOnConsole(STD_OUTPUT_HANDLE, stdout);
    }
    if (!Redirected(GetStdHandle(STD_ERROR_HANDLE))) {
        ReopenOnConsole(STD_ERROR_HANDLE, stderr);
    }
}
