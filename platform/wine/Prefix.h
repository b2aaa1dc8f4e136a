// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The user's Wine prefix stands in for the Windows machine: its drive_c is C:, its
// system.reg is HKEY_LOCAL_MACHINE, its dosdevices are the drives.
namespace platform::wine {

// $WINEPREFIX when set (Wine refuses a relative one: then there is no prefix), otherwise
// $HOME/.wine. A prefix named on the command line goes before both.
std::optional<std::filesystem::path> PrefixDir();

// The prefix the command line names (an absolute path), set before anything else runs;
// empty to follow the environment again. Returns the one it replaces.
std::optional<std::filesystem::path> SetPrefixOverride(std::optional<std::filesystem::path> dir);

// $WINE when set, otherwise "wine" on PATH.
std::string WineProgram();

// Whether Wine has set the prefix up (it has a system.reg).
bool PrefixIsSetUp();

// Asks Wine to set the prefix up when it has not been (wineboot -i, waited for). When wine
// cannot do it the prefix's drives simply do not exist; the result says why, naming the
// prefix: a relative WINEPREFIX, a missing or unwritable folder, or Wine's own last words.
// A folder that holds other files and nothing of a prefix is never handed to Wine.
Result<void> EnsurePrefixSetUp();

// The host path of a DOS path such as "C:\WINDOWS\Vantorel.dat" (Windows-1252 text), looked
// up as Wine does: dosdevices/<drive>, then each component as CaseTwinWineTakes chooses.
// Components that do not exist are kept as given.
// Empty when the path is not an absolute DOS path, has a character Wine refuses in a name
// (such as '?', which the "A" calls put for characters the code page cannot hold), or the
// prefix has no such drive.
std::optional<std::filesystem::path> MapDosPath(std::string_view dosPath);

// Windows' ordering and equality of names: without regard to case, exact case breaking ties.
int CompareNamesNoCase(std::string_view utf8a, std::string_view utf8b);
bool EqualNamesNoCase(std::string_view utf8a, std::string_view utf8b);

// Of a folder's entries equal to name without regard to case, given in the order the
// folder lists them, the one Wine opens for name: the exact spelling when it is there,
// otherwise the first the listing yields (Wine reads the folder and stops at the first
// match, so with both "starcraft" and "STARCRAFT" the listing order decides). Empty when
// there is none.
std::optional<std::string> CaseTwinWineTakes(const std::vector<std::string>& listed,
                                             std::string_view name);

} // namespace platform::wine
