// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Result.h"

#include <functional>
#include <string_view>

namespace platform {

// Starts the Windows program at the DOS path, with no arguments, and does not wait for it
// beyond a few seconds' watch: a program that fails at once (Wine refuses it) is a failed
// start with the reason. tick runs now and then meanwhile. On Windows the program starts in
// its own folder, and only a failed CreateProcessA is a failed start.
Result<void> StartProgram(std::string_view dosPath, const std::function<void()>& tick = {});

} // namespace platform
