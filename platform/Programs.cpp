#include "platform/Programs.h"

#include "platform/wine/WineStart.h"

namespace platform {

Result<void> StartProgram(std::string_view dosPath) {
    return wine::StartWithWine(dosPath);
}

} // namespace platform
