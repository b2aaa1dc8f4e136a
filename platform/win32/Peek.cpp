// SPDX-License-Identifier: MIT
#include "platform/win32/Peek.h"

#include <vector>
#include <windows.h>

namespace platform::win32 {

Result<std::optional<std::string>> PeekFile(std::string_view dosPath, std::size_t size) {
    std::string path(dosPath);
    // Shared every way, so that the program's own held file and a save in progress are no
    // obstacle.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a missing file or folder gives an empty optional. Any other open failure returns a
    // SystemError with the Windows code.
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return std::optional<std::string>();
        }
        return SystemError{"open", path, static_cast<int>(error), {}};
    }
    std::string content(size, '\0');
    std::size_t got = 0;
    // ReadFile may return fewer bytes than asked, so the read loops until a zero count marks the
    // end of the file. Asking 16 bytes of a 10-byte file returns those 10 bytes.
    while (got < size) {
        DWORD read = 0;
        if (!ReadFile(file, content.data() + got, static_cast<DWORD>(size - got), &read, nullptr)) {
            SystemError error = LastError("read", path);
            // The handle is closed before the error returns, so no path leaves it open.
            CloseHandle(file);
            return error;
        }
        if (read == 0) {
            break;
        }
        got += read;
    }
    CloseHandle(file);
    content.resize(got);
    return std::optional<std::string>(std::move(content));
}

std::optional<std::string> PeekSetting(std::string_view key, std::string_view value) {
    std::string keyName(key);
    std::string valueName(value);
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, KEY_QUERY_VALUE, &opened) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    // A value that grows between asking its size and reading it is asked again.
    for (int attempt = 0; attempt < 4 && !text; ++attempt) {
        DWORD type = REG_NONE;
        DWORD size = 0;
        if (RegQueryValueExA(opened, valueName.c_str(), nullptr, &type, nullptr, &size) !=
                ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ)) {
            break;
        }
        // The spare byte and the cut at the first NUL give the same text whether or not the stored
        // value ends with its terminator. A stored "abc\0" of size 4 becomes "abc".
        std::vector<BYTE> data(size + 1);
        LONG status =
            RegQueryValueExA(opened, valueName.c_str(), nullptr, &type, data.data(), &size);
        if (status == ERROR_MORE_DATA) {
            continue;
        }
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
            break;
        }
        std::string bytes(reinterpret_cast<const char*>(data.data()), size);
        text = bytes.substr(0, bytes.find('\0'));
    }
    RegCloseKey(opened);
    return text;
}

} // namespace platform::win32
