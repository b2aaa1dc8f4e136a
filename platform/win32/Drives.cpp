// SPDX-License-Identifier: MIT
#include "platform/Drives.h"

#include <windows.h>

namespace platform {

std::vector<std::string> LogicalDriveStrings() {
    std::vector<std::string> roots;
    // Asked with no buffer, the call says how much the list needs; drives may come and go
    // between the two calls, so ask again while it does not fit.
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD needed = GetLogicalDriveStringsA(0, nullptr);
        if (needed == 0) {
            return roots;
        }
        std::string list(needed, '\0');
        DWORD written = GetLogicalDriveStringsA(needed, list.data());
        if (written == 0) {
            return roots;
        }
        if (written >= needed) {
            continue;
        }
        for (std::size_t at = 0; at < written && list[at] != '\0';) {
            std::size_t end = list.find('\0', at);
            roots.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        return roots;
    }
    return roots;
}

TDriveType DriveType(const std::string& root) {
    UINT type = GetDriveTypeA(root.c_str());
    return type <= DRIVE_RAMDISK ? static_cast<TDriveType>(type) : TDriveType::Unknown;
}

} // namespace platform
