// SPDX-License-Identifier: MIT
#include "app/CommandOutput.h"

#include <cstdio>
#include <string>
#include <windows.h>

namespace {

// A console is given the text as UTF-16, which it shows whatever its code page; a file or a
// pipe gets the UTF-8 bytes, as on Linux.
void Write(DWORD which, std::FILE* stream, const std::string& text) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        std::fwrite(text.data(), 1, text.size(), stream);
        return;
    }
    std::fflush(stream);
    int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

} // namespace

void Out(const std::string& text) {
    Write(STD_OUTPUT_HANDLE, stdout, text);
}

void Err(const std::string& text) {
    Write(STD_ERROR_HANDLE, stderr, text);
}
