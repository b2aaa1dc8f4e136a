// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// A wineserver talks only to the Wine build it belongs to: a game started by a launcher
// runs on the launcher's own Wine, and any other Wine's tools fail against that server
// with "version mismatch". So a tool that must reach the running server is taken from
// beside the server's own executable.
namespace platform::wine {

// The process id of the wineserver running for the prefix: the holder of its lock, or
// failing that (a lock held from another pid namespace reads as pid 0) a wineserver
// process working in the prefix's server folder. Only a lock of this user's (as
// OpenServerLock takes it) held by a process of this user's counts.
std::optional<pid_t> ServerProcess(const std::filesystem::path& prefix);

// The executable the prefix's running wineserver was started from (as it was then, even
// when an upgrade has since replaced the file); none when another user could have put it
// there or changed it (CheckTrustedPath), which standard error is told.
std::optional<std::filesystem::path> ServerExecutable(const std::filesystem::path& prefix);

// The wine loader to run Wine's tools with on the prefix: the one beside the running
// wineserver, when it too passes CheckTrustedPath; otherwise $WINE, the wine beside $WINESERVER,
// then "wine" on PATH. In a prefix that cannot run 32-bit programs, the 64-bit loader (wine64)
// wherever one is found, since the 32-bit one fails there.
std::string ToolWine(const std::filesystem::path& prefix);

// Whether a Wine tool's error output says its Wine and the running wineserver differ.
bool SaysVersionMismatch(std::string_view errorOutput);

// The error for a tool run with wine that could not talk to the prefix's wineserver: names
// the prefix and both Wines, and asks the user to quit the game first.
SystemError VersionMismatch(const std::filesystem::path& prefix, const std::string& wine);

} // namespace platform::wine
