// SPDX-License-Identifier: MIT
#include "platform/wine/PrefixArch.h"

#include "platform/wine/Wine32.h"

#include <sys/stat.h>

namespace platform::wine {
namespace {

namespace fs = std::filesystem;

bool IsDirectory(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// stat follows links, so a link to a regular file counts as one.
bool IsFile(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

bool PrefixRuns32Bit(const fs::path& prefix) {
    // Only a 64-bit prefix has syswow64; in one that works it holds the 32-bit ntdll and
    // kernel32, the two every 32-bit program loads first.
    fs::path wow = prefix / "drive_c" / "windows" / "syswow64";
    // Without syswow64 the prefix is either not set up yet or 32-bit; both count as able.
    if (!IsDirectory(wow)) {
        return true;
    }
    // In a 64-bit prefix, both libraries must be regular files for it to count as able.
    return IsFile(wow / "ntdll.dll") && IsFile(wow / "kernel32.dll");
}

Result<void> CheckPrefixRuns32Bit(const fs::path& prefix) {
    if (PrefixRuns32Bit(prefix)) {
        return {};
    }
    // A path with a trailing separator has an empty filename, so the name comes from its parent:
    // "/home/u/.wine/" gives ".wine".
    fs::path name = prefix.has_filename() ? prefix.filename() : prefix.parent_path().filename();
    const std::string remake =
        "make a new prefix: move this folder aside (rename it to " + name.string() +
        ".old, say), start Vantorel again, which has Wine make a new one in its place, then "
        "reinstall or copy the game into it";
    // While wine32 is still missing, the player must install it before remaking the prefix. Once
    // it is installed, only the remake is left, which is the second message.
    if (Wine32Missing()) {
        return SystemError{"run a 32-bit program in the Wine prefix", prefix.string(), 0,
                           "the 32-bit Wine (wine32) is not installed, and Starcraft is a 32-bit "
                           "program. Install it with\n    " +
                               Wine32InstallCommand() +
                               "\nThis prefix was made without it too, and Wine never adds the "
                               "32-bit system files to an existing prefix: once wine32 is "
                               "installed, " +
                               remake};
    }
    return SystemError{"run a 32-bit program in the Wine prefix", prefix.string(), 0,
                       "this prefix cannot run Starcraft, a 32-bit program: it was made while "
                       "32-bit Wine (wine32) was not installed, so its drive_c/windows/syswow64 "
                       "folder lacks the 32-bit system files. wine32 is installed now, but Wine "
                       "never adds them to an existing prefix: " +
                           remake};
}

} // namespace platform::wine
