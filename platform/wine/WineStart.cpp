#include "platform/wine/WineStart.h"

#include "platform/Codepage.h"
#include "platform/Process.h"
#include "platform/wine/Prefix.h"

namespace platform::wine {

Result<void> StartWithWine(std::string_view dosPath) {
    ProcessOptions options;
    options.Argv = {WineProgram(), AnsiToUtf8(dosPath)};
    if (auto dir = PrefixDir()) {
        options.Environment["WINEPREFIX"] = dir->string();
    }
    return StartDetached(options);
}

} // namespace platform::wine
