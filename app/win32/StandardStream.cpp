// SPDX-License-Identifier: MIT
#include "app/win32/StandardStream.h"

#include <cstdint>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// Writes through the handle are reached via a C runtime descriptor opened in text mode.
bool BindStandardStream(std::FILE* stream, unsigned long which, void* handle) {
    int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_TEXT);
    if (descriptor < 0) {
        return false;
    }
    std::FILE* opened = _fdopen(descriptor, "w");
    if (opened == nullptr) {
        _close(descriptor);
        return false;
    }
    // The library's own stream objects cannot be replaced, only overwritten.
    *stream = *opened;
    // Unbuffered, so each write reaches the handle at once.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    // Win32 calls that ask for the standard handle then reach the same place as the stream.
    SetStdHandle(static_cast<DWORD>(which), static_cast<HANDLE>(handle));
    return true;
}
