// SPDX-License-Identifier: MIT
#include "platform/wine/WineStart.h"

#include "platform/Codepage.h"
#include "platform/Process.h"
#include "platform/wine/Prefix.h"

#include <cerrno>
#include <cstdlib>

namespace platform::wine {

// Converts the DOS path from the ANSI code page to UTF-8 for wine. A missing wine is refused up
// front only when WINE is unset or empty. Otherwise the start is judged by the watch alone: wine
// still running when the watch ends, or ending with status 0, counts as a start.
Result<void> StartWithWine(std::string_view dosPath, std::chrono::milliseconds watch,
                           const std::function<void()>& tick) {
    ProcessOptions options;
    options.Argv = {WineProgram(), AnsiToUtf8(dosPath)};
    const char* named = std::getenv("WINE");
    if ((named == nullptr || *named == '\0') && !FindProgram(options.Argv.front())) {
        return SystemError{"start", options.Argv.front(), ENOENT,
                           "wine is not on the PATH, and WINE does not name it"};
    }
    if (auto dir = PrefixDir()) {
        options.Environment["WINEPREFIX"] = dir->string();
    }
    auto watched = StartWatched(options, watch, tick);
    if (!watched) {
        return watched.Error();
    }
    // Only a nonzero exit seen within the watch fails. The text quotes at most the last six lines
    // wine wrote, and has no colon tail when it wrote nothing.
    if (watched->Ended && watched->Status != 0) {
        std::string said = LastLines(watched->Said, 6);
        return SystemError{"run", options.Argv.front(), 0,
                           "it ended with exit status " + std::to_string(watched->Status) +
                               (said.empty() ? std::string() : ":\n" + said)};
    }
    return {};
}

} // namespace platform::wine
