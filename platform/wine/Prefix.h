#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The user's Wine prefix stands in for the Windows machine: its drive_c is C:, its
// system.reg is HKEY_LOCAL_MACHINE, its dosdevices are the drives.
namespace platform::wine {

// $WINEPREFIX when set (Wine refuses a relative one: then there is no prefix), otherwise
// $HOME/.wine.
std::optional<std::filesystem::path> PrefixDir();

// $WINE when set, otherwise "wine" on PATH.
std::string WineProgram();

// Whether Wine has set the prefix up (it has a system.reg).
bool PrefixIsSetUp();

// Asks Wine to set the prefix up when it has not been (wineboot -i, waited for). Does
// nothing when wine cannot be started: the prefix's drives then simply do not exist.
void EnsurePrefixSetUp();

// The host path of a DOS path such as "C:\WINDOWS\Vantorel.dat" (Windows-1252 text), looked
// up as Wine does: dosdevices/<drive>, then each component exactly or else the first entry
// equal to it without regard to case. Components that do not exist are kept as given.
// Empty when the path is not an absolute DOS path or the prefix has no such drive.
std::optional<std::filesystem::path> MapDosPath(std::string_view dosPath);

// Windows' ordering and equality of names: without regard to case, exact case breaking ties.
int CompareNamesNoCase(std::string_view utf8a, std::string_view utf8b);
bool EqualNamesNoCase(std::string_view utf8a, std::string_view utf8b);

} // namespace platform::wine

namespace platform::wine {

// Starts a Windows program of the prefix by its DOS path, as its one argument to wine,
// with WINEPREFIX set and this process's current folder; not waited for. Throws EOSError
// when wine cannot be started.
void StartWithWine(std::string_view dosPath);

} // namespace platform::wine
