// Times writing the game's "Server List" value into a system.reg of a fresh prefix's size
// against copying that file with cp, and against Wine's own reg tool where wine is installed.
#include "MustRun.h"
#include "gamelink/GameServerSetting.h"
#include "platform/wine/WineServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// About 1.7 MB in the shapes Wine writes: keys with times, texts, dwords, long hex values.
std::string RealisticRegistry() {
    std::string text = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n"
                       "#arch=win64\n";
    for (int i = 0; text.size() < 1'700'000; ++i) {
        text += "\n[Software\\\\Classes\\\\CLSID\\\\{" + std::to_string(1000000 + i) +
                "-0000-0000-C000-000000000046}] 1797121151\n#time=1dd8a9793a50200\n";
        text += "@=\"Component " + std::to_string(i) + "\"\n\"ThreadingModel\"=\"Both\"\n";
        if (i % 4 == 0) {
            text += "\"FilterData\"=hex:02,00,00,00,00,00,60,00,02,00,00,00,00,00,00,00,30,70,\\\n"
                    "  00,00,00,00,00,00,00,00,01,00,00,00,00,00,00,00,00,00,00,00,30,74,\n";
        }
        if (i % 3 == 0) {
            text += "\"Flags\"=dword:00000001\n";
        }
    }
    return text;
}

template <typename F> double MillisecondsPer(int rounds, F&& step) {
    auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        step(i);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / rounds;
}

} // namespace

int main() {
    fs::path dir = fs::temp_directory_path() / ("vantorel-bench-reg-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string registry = RealisticRegistry();
    std::ofstream(dir / "system.reg", std::ios::binary) << registry;
    setenv("WINEPREFIX", dir.c_str(), 1);

    const int rounds = 40;
    WriteGameServerSetting("warm-up");
    double write = MillisecondsPer(rounds, [](int i) {
        WriteGameServerSetting("198.51.100." + std::to_string(i % 200) + ";useast.battle.net");
    });
    double copy = MillisecondsPer(rounds, [&dir](int) {
        platform::ProcessOptions cp;
        cp.Argv = {"cp", (dir / "system.reg").string(), (dir / "copy.reg").string()};
        MustRun(cp);
    });
    std::printf("system.reg: %zu bytes\n", registry.size());
    std::printf("direct write of the value: %.2f ms\n", write);
    std::printf("cp of the file:            %.2f ms\n", copy);
    std::printf("ratio write / cp:          %.2f (aim: at most 2.5)\n", write / copy);

    if (platform::FindProgram("wine")) {
        // Cold calls, as a player without a running Wine program would see them.
        double reg = MillisecondsPer(3, [&dir](int i) {
            platform::ProcessOptions add;
            add.Argv = {"wine", "reg",         "add", "HKLM\\Software\\Battle.net\\Configuration",
                        "/v",   "Server List", "/d",  "x" + std::to_string(i),
                        "/f",   "/reg:32"};
            add.Environment["WINEPREFIX"] = (dir / "wine").string();
            add.Environment["WINEDEBUG"] = "-all";
            add.Environment["WINEDLLOVERRIDES"] = "mscoree,mshtml=";
            add.StdoutFile = dir / "reg.out";
            add.StderrFile = dir / "reg.err";
            MustRun(add);
            platform::ProcessOptions wait;
            wait.Argv = {"wineserver", "-k"};
            wait.Environment["WINEPREFIX"] = (dir / "wine").string();
            MustRun(wait);
        });
        std::printf("wine reg add (cold):       %.2f ms\n", reg);
        std::printf("ratio wine reg / write:    %.1f (aim: over 100)\n", reg / write);
    } else {
        std::printf("wine reg add: wine is not installed\n");
    }
    for (const auto& serverDir : platform::wine::ServerDirs(dir)) {
        fs::remove_all(serverDir);
    }
    fs::remove_all(dir);
    return 0;
}
