// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Result.h"

#include <chrono>
#include <functional>
#include <string_view>

namespace platform {

// Long enough for Wine to load the program and fail at its start (no program at all, a
// broken prefix), short enough for a wait the player sees with the wait pointer.
inline constexpr std::chrono::milliseconds StartWatch{4000};

// Starts the Windows program at the DOS path, with no arguments, and does not wait for it
// beyond the watch: a program that fails meanwhile (Wine refuses it) is a failed start with
// the reason. tick runs now and then meanwhile. On Windows the program starts in its own
// folder, and only a failed CreateProcessA is a failed start (the watch is Wine's).
Result<void> StartProgram(std::string_view dosPath, const std::function<void()>& tick = {},
                          std::chrono::milliseconds watch = StartWatch);

} // namespace platform
