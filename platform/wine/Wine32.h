// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Whether the 32-bit half of Wine is installed. The game is a 32-bit program, and a 64-bit
// prefix that Wine makes without that half can never run it, not even once it is installed.
namespace platform::wine {

// True when the Wine we would run says it has no 32-bit loader. Debian's wine runs the
// 32-bit loader when wine32:i386 is installed and otherwise falls back to the 64-bit one,
// saying "wine32 is missing" on its error stream; its --version shows that without
// touching any prefix. Any other answer, or a wine that cannot be run at all, counts as
// not missing: Wine then tells its own reason when it is used.
bool Wine32Missing();

// The whole command that installs the 32-bit Wine, in the form this user can run: as root
// as it stands, otherwise through sudo, or su when there is no sudo; the i386 architecture
// added first when dpkg does not have it yet. Without dpkg, a plain request for the
// distribution's 32-bit Wine.
std::string Wine32InstallCommand();

} // namespace platform::wine
