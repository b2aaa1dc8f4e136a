#pragma once

#include "platform/Result.h"

#include <string_view>

namespace platform {

// Starts the Windows program at the DOS path, with no arguments, and does not wait for it.
Result<void> StartProgram(std::string_view dosPath);

} // namespace platform
