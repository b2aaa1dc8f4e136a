// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Result.h"

#include <chrono>
#include <functional>
#include <string_view>

namespace platform::wine {

// Starts a Windows program of the prefix by its DOS path, as its one argument to wine,
// with WINEPREFIX set and this process's current folder, and watches wine for the given
// time (tick runs meanwhile): wine ending with a failure status then is a failed start,
// with the last lines Wine wrote (errors and output). A program that keeps running, or
// ends well, is a good start; it is never waited for beyond the watch.
Result<void> StartWithWine(std::string_view dosPath, std::chrono::milliseconds watch,
                           const std::function<void()>& tick);

} // namespace platform::wine
