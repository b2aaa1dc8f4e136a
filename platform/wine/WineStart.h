#pragma once

#include "platform/Result.h"

#include <string_view>

namespace platform::wine {

// Starts a Windows program of the prefix by its DOS path, as its one argument to wine,
// with WINEPREFIX set and this process's current folder; not waited for.
Result<void> StartWithWine(std::string_view dosPath);

} // namespace platform::wine
