#include "platform/Programs.h"

#include "platform/wine/WineStart.h"

#include <chrono>

namespace platform {

// Long enough for Wine to load the program and fail at its start (missing 32-bit support,
// no program at all), short enough for a wait the player sees with the wait pointer.
constexpr std::chrono::milliseconds kStartWatch{4000};

Result<void> StartProgram(std::string_view dosPath, const std::function<void()>& tick) {
    return wine::StartWithWine(dosPath, kStartWatch, tick);
}

} // namespace platform
