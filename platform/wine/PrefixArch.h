// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Result.h"

#include <filesystem>

// Whether a prefix can run 32-bit Windows programs such as the game. Wine fills a 64-bit
// prefix's syswow64 folder only when its 32-bit half is installed at the time the prefix
// is made; a prefix made before that stays without, and every 32-bit program then fails
// in it (even once 32-bit Wine is there, and even after wineboot -u).
namespace platform::wine {

// False only when the prefix's own files show it: a 64-bit prefix whose syswow64 folder
// lacks the 32-bit system libraries. A prefix not set up yet, or a 32-bit one, counts as
// able.
bool PrefixRuns32Bit(const std::filesystem::path& prefix);

// Succeeds when the prefix can run 32-bit programs; otherwise an error telling the player
// why the game cannot run there and what to do about it.
Result<void> CheckPrefixRuns32Bit(const std::filesystem::path& prefix);

} // namespace platform::wine
