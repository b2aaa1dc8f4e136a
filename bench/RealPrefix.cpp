// SPDX-License-Identifier: MIT
#include "RealPrefix.h"

#include "platform/Process.h"

#include <cstdio>
#include <fstream>

namespace bench {
namespace {

namespace fs = std::filesystem;

// The size of a system.reg that wineboot -i makes with 32-bit support (Wine 8.0).
constexpr std::size_t kWinebootSize = 3'000'000;

// Takes the options by value, so the Wine variables set here stay out of the caller's copy; it
// succeeds only when the program both starts and exits with status 0.
bool RunQuietly(platform::ProcessOptions options, const fs::path& prefix) {
    options.Environment["WINEPREFIX"] = prefix.string();
    options.Environment["WINEDEBUG"] = "-all";
    // No Mono or Gecko installers: there is no network, and nothing here needs them.
    options.Environment["WINEDLLOVERRIDES"] = "mscoree,mshtml=";
    // Output goes beside the prefix, into the cache folder, so the prefix folder holds only what
    // Wine makes.
    options.StdoutFile = prefix.parent_path() / "wine.out";
    options.StderrFile = prefix.parent_path() / "wine.err";
    auto status = platform::RunAndWait(options);
    return status && *status == 0;
}

} // namespace

// Appends one key block per index until the text reaches the size, so the result can overshoot by
// up to one block; a size no larger than the preamble returns the preamble alone.
std::string GeneratedSystemReg(std::size_t size) {
    std::string text = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n"
                       "#arch=win64\n";
    char line[256];
    for (unsigned i = 0; text.size() < size; ++i) {
        // The index in the key name keeps every key distinct, and masking it with 0xfffff keeps
        // the time suffix to at most five hex digits, so each time line has a fixed length.
        std::snprintf(line, sizeof line,
                      "\n[Software\\\\Classes\\\\CLSID\\\\{%08X-0000-0000-C000-000000000046}] "
                      "1797121151\n#time=1dd8a9793a%05x\n",
                      i, i & 0xfffff);
        text += line;
        std::snprintf(line, sizeof line,
                      "@=\"Component %u\"\n\"ThreadingModel\"=\"Both\"\n"
                      "\"Path\"=\"C:\\\\windows\\\\system32\\\\comp%u.dll\"\n",
                      i, i);
        text += line;
        // The moduli spread the optional value kinds unevenly across keys: index 0 gets all three,
        // 12 gets FilterData and Flags, 14 gets only Name.
        if (i % 4 == 0) {
            text += "\"FilterData\"=hex:02,00,00,00,00,00,60,00,02,00,00,00,00,00,00,00,30,70,\\\n"
                    "  00,00,00,00,00,00,00,00,01,00,00,00,00,00,00,00,00,00,00,00,30,74,\n";
        }
        if (i % 3 == 0) {
            text += "\"Flags\"=dword:00000001\n";
        }
        if (i % 7 == 0) {
            text += "\"Name\"=str(2):\"%SystemRoot%\\\\system32\\\\x\\x00e9.exe\"\n";
        }
    }
    return text;
}

// Tries three sources in order: a system.reg already in the cache, then a fresh prefix made by
// wine, then the generator.
RealSystemReg MakeRealSystemReg(const fs::path& cacheDir) {
    fs::path prefix = cacheDir / "prefix";
    RealSystemReg made;
    // A cached system.reg is reused as it stands, with no wine run, and is reported as made by
    // Wine.
    if (fs::exists(prefix / "system.reg")) {
        return {prefix / "system.reg", prefix, true};
    }
    if (platform::FindProgram("wine")) {
        fs::create_directories(cacheDir);
        std::printf("making a prefix with wine wineboot -i (once, kept in %s)\n", cacheDir.c_str());
        platform::ProcessOptions boot;
        boot.Argv = {"wine", "wineboot", "-i"};
        platform::ProcessOptions wait;
        wait.Argv = {"wineserver", "-w"};
        // The && chain runs wineserver -w only after wineboot succeeds; it waits for the server to
        // exit, so system.reg is on disk before the existence check.
        if (RunQuietly(boot, prefix) && RunQuietly(wait, prefix) &&
            fs::exists(prefix / "system.reg")) {
            return {prefix / "system.reg", prefix, true};
        }
        std::printf("wineboot -i failed: using the generated system.reg\n");
    } else {
        std::printf("wine is not installed: using the generated system.reg\n");
    }
    // The generated file is rewritten each time this fallback runs; its result has an empty Prefix
    // and FromWine false.
    fs::create_directories(cacheDir);
    fs::path generated = cacheDir / "generated-system.reg";
    std::ofstream(generated, std::ios::binary) << GeneratedSystemReg(kWinebootSize);
    return {generated, {}, false};
}

} // namespace bench
