// Times the search of the fixed drives for the game against GNU find on the same tree:
// about 200,000 entries in 2,000 folders, the game last in the search's own order.
#include "MustRun.h"
#include "gamelink/GameLocator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Name(const char* stem, int i) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%03d", stem, i);
    return buffer;
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

template <typename F> double MedianMilliseconds(int rounds, F&& run) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        auto start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The floor: every folder read once, folders told by d_type, nothing else.
long ReadAllFolders(const fs::path& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    long count = 0;
    while (dirent* entry = readdir(dir)) {
        ++count;
        if (entry->d_type == DT_DIR && entry->d_name[0] != '.') {
            count += ReadAllFolders(folder / entry->d_name);
        }
    }
    closedir(dir);
    return count;
}

} // namespace

int main(int argc, char** argv) {
    // --profile: search many times more, for a profiler to look at the search alone.
    int rounds = (argc > 1 && std::string(argv[1]) == "--profile") ? 100 : 5;
    fs::path prefix =
        fs::temp_directory_path() / ("vantorel-bench-search-" + std::to_string(getpid()));
    fs::path tree = prefix / "tree";
    fs::create_directories(prefix / "drive_c" / "windows");
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    fs::create_directory_symlink(tree, prefix / "dosdevices" / "d:");
    std::ofstream(prefix / "system.reg") << "WINE REGISTRY Version 2\n\n#arch=win64\n";

    int folders = 0;
    long entries = 0;
    for (int top = 0; top < 40; ++top) {
        for (int sub = 0; sub < 50; ++sub) {
            fs::path folder = tree / Name("f", top) / Name("s", sub);
            fs::create_directories(folder);
            ++folders;
            for (int file = 0; file < 99; ++file) {
                std::ofstream(folder / (Name("data", file) + ".bin"));
                ++entries;
            }
        }
    }
    std::ofstream(tree / Name("f", 39) / Name("s", 49) / "StarCraft.exe") << "MZ";
    entries += folders + 40 + 1;
    setenv("WINEPREFIX", prefix.c_str(), 1);

    long before = PeakKilobytes();
    std::string found;
    double ours =
        MedianMilliseconds(rounds, [&found] { found = FindOnFixedDrives("Starcraft.exe"); });
    long peak = PeakKilobytes() - before;
    auto findTime = [&tree](const char* name) {
        return MedianMilliseconds(5, [&tree, name] {
            platform::ProcessOptions options;
            options.Argv = {"find", tree.string(), "-iname", name, "-print", "-quit"};
            options.StdoutFile = "/dev/null";
            MustRun(options);
        });
    };
    double find = findTime("starcraft.exe");
    // find walks in the file system's own order and may meet the game early; over a name
    // that is absent it reads the whole tree, as the search does here.
    double findAll = findTime("absent.exe");
    double floor = MedianMilliseconds(5, [&tree] { ReadAllFolders(tree); });
    std::printf("tree: %ld entries in %d folders\n", entries, folders);
    std::printf("found: %s\n", found.c_str());
    std::printf("FindOnFixedDrives: %.1f ms (median of %d, warm cache)\n", ours, rounds);
    std::printf("find -iname:       %.1f ms\n", find);
    std::printf("ratio:             %.2f (aim: at most 0.6)\n", ours / find);
    std::printf("find over the whole tree: %.1f ms, ratio %.2f\n", findAll, ours / findAll);
    std::printf("reading every folder once (the floor): %.1f ms, ratio to find %.2f\n", floor,
                floor / find);
    std::printf("peak memory added by the search: %ld KiB\n", peak);
    fs::remove_all(prefix);
    return found.empty() ? 1 : 0;
}
