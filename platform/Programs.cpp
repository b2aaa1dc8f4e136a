// SPDX-License-Identifier: MIT
#include "platform/Programs.h"

#include "platform/wine/Prefix.h"
#include "platform/wine/PrefixArch.h"
#include "platform/wine/WineStart.h"

namespace platform {

Result<void> StartProgram(std::string_view dosPath, const std::function<void()>& tick,
                          std::chrono::milliseconds watch) {
    // Wine would start and fail at once, with the reason only on a terminal.
    if (auto prefix = wine::PrefixDir()) {
        if (auto runs = wine::CheckPrefixRuns32Bit(*prefix); !runs) {
            return runs;
        }
    }
    return wine::StartWithWine(dosPath, watch, tick);
}

} // namespace platform
