// SPDX-License-Identifier: MIT
#include "app/win32/UnseenErrors.h"

#include "app/win32/StandardStream.h"
#include "platform/ui/Application.h"

#include <cstdio>
#include <windows.h>

// The file is gone when the program ends.
ScopedUnseenErrors::ScopedUnseenErrors() {
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH + 1] = {};
    // On any failure file_ stays null, standard error is left as it was, and ShowIfFailed does
    // nothing.
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"vtl", 0, name) == 0) {
        return;
    }
    // GetTempFileNameW has already made the empty file; it is opened over and marked for deletion
    // once its last handle closes.
    HANDLE file =
        CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Removes the empty file that the name request made.
        DeleteFileW(name);
        return;
    }
    if (!BindStandardStream(stderr, STD_ERROR_HANDLE, file)) {
        CloseHandle(file);
        return;
    }
    // Set only once standard error writes to the file.
    file_ = file;
}

void ScopedUnseenErrors::ShowIfFailed(int status) {
    // A zero status, or no file, shows nothing.
    if (file_ == nullptr || status == 0) {
        return;
    }
    std::fflush(stderr);
    std::string said;
    // The stream writes through this same handle, which leaves the position at the end, so reading
    // starts over from the beginning.
    SetFilePointer(file_, 0, nullptr, FILE_BEGIN);
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file_, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        said.append(chunk, got);
    }
    // Trailing line ends are trimmed, so output made only of line ends shows no box.
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) {
        said.pop_back();
    }
    if (!said.empty()) {
        // The title is set here because a command never runs PrepareApplication.
        platform::ui::SetApplicationTitle("Vantorel");
        platform::ui::ShowPlatformErrorBox(said);
    }
}
