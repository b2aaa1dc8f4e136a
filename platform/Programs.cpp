// SPDX-License-Identifier: MIT
#include "platform/Programs.h"

#include "platform/wine/Prefix.h"
#include "platform/wine/PrefixArch.h"
#include "platform/wine/WineStart.h"

#include <chrono>

namespace platform {

// Long enough for Wine to load the program and fail at its start (no program at all, a
// broken prefix), short enough for a wait the player sees with the wait pointer.
constexpr std::chrono::milliseconds kStartWatch{4000};

Result<void> StartProgram(std::string_view dosPath, const std::function<void()>& tick) {
    // Wine would start and fail at once, with the reason only on a terminal.
    if (auto prefix = wine::PrefixDir()) {
        if (auto runs = wine::CheckPrefixRuns32Bit(*prefix); !runs) {
            return runs;
        }
    }
    return wine::StartWithWine(dosPath, kStartWatch, tick);
}

} // namespace platform
