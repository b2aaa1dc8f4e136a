// SPDX-License-Identifier: MIT
// The search of the fixed drives for the game on a tree of about 200,000 entries in 2,000
// folders, the game last in the search's own order, against two others over the same tree:
// reading every folder once (the floor: what any search must do) and GNU find over the
// whole tree. Rounds interleave the three so that a noisy machine weighs on each alike;
// medians are printed, with their ratios and the aims beside them.
#include "gamelink/GameLocator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Name(const char* stem, int i) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%03d", stem, i);
    return buffer;
}

// The largest resident size since the last reset, in KiB (VmHWM).
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double Milliseconds(const std::function<void()>& run) {
    auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The floor: every folder opened relative to its parent, its entries read into one
// buffer, folders told by d_type, nothing else.
std::vector<char> floorBuffer(32 * 1024);

long ReadAllFolders(int parent, const char* name) {
    int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    long count = 0;
    std::vector<std::string> folders;
    for (;;) {
        ssize_t n = getdents64(fd, floorBuffer.data(), floorBuffer.size());
        if (n <= 0) {
            break;
        }
        for (ssize_t at = 0; at < n;) {
            auto* entry = reinterpret_cast<dirent64*>(floorBuffer.data() + at);
            ++count;
            if (entry->d_type == DT_DIR && entry->d_name[0] != '.') {
                folders.emplace_back(entry->d_name);
            }
            at += entry->d_reclen;
        }
    }
    for (const auto& folder : folders) {
        count += ReadAllFolders(fd, folder.c_str());
    }
    close(fd);
    return count;
}

struct FindRun {
    double Milliseconds = 0;
    long PeakKilobytes = 0;
};

// GNU find over the whole tree: a name that is absent makes it read every folder.
FindRun RunFind(const fs::path& tree) {
    std::string program = "find";
    std::string root = tree.string();
    std::vector<std::string> args = {program, root, "-iname", "absent.exe", "-print", "-quit"};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    FindRun run;
    auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "find could not be started\n");
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.Milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.PeakKilobytes = usage.ru_maxrss;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

} // namespace

int main(int argc, char** argv) {
    // --profile: search many times more, for a profiler to look at the search alone.
    bool profile = argc > 1 && std::string(argv[1]) == "--profile";
    int rounds = argc > 1 && !profile ? std::atoi(argv[1]) : 11;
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

    std::string found;
    auto ours = [&found] { found = FindOnFixedDrives("Starcraft.exe"); };
    auto floor = [&tree] { ReadAllFolders(AT_FDCWD, tree.c_str()); };
    if (profile) {
        for (int i = 0; i < 100; ++i) {
            ours();
        }
        fs::remove_all(prefix);
        return found.empty() ? 1 : 0;
    }

    ours(); // warm the cache and the program's own first-use costs
    floor();
    std::vector<double> oursTimes, floorTimes, findTimes;
    long findPeak = 0;
    for (int round = 0; round < rounds; ++round) {
        // Each of the three goes first in turn.
        for (int k = 0; k < 3; ++k) {
            switch ((round + k) % 3) {
            case 0:
                oursTimes.push_back(Milliseconds(ours));
                break;
            case 1:
                floorTimes.push_back(Milliseconds(floor));
                break;
            default: {
                FindRun run = RunFind(tree);
                findTimes.push_back(run.Milliseconds);
                findPeak = std::max(findPeak, run.PeakKilobytes);
            }
            }
        }
    }
    long base = PeakKilobytes();
    ResetPeak();
    long before = PeakKilobytes();
    ours();
    long oursPeak = PeakKilobytes() - before;
    ResetPeak();
    before = PeakKilobytes();
    floor();
    long floorPeak = PeakKilobytes() - before;

    double o = Median(oursTimes);
    double f = Median(floorTimes);
    double g = Median(findTimes);
    std::printf("tree: %ld entries in %d folders, warm cache, medians of %d interleaved rounds\n",
                entries, folders, rounds);
    std::printf("found: %s\n", found.c_str());
    std::printf("FindOnFixedDrives:          %7.1f ms\n", o);
    std::printf("every folder read once:     %7.1f ms (the floor)\n", f);
    std::printf("find over the whole tree:   %7.1f ms\n", g);
    std::printf("search / floor:  %.2fx (aim: at most 1.10x)\n", o / f);
    std::printf("search / find:   %.2fx (aim: about 0.55x)\n", o / g);
    std::printf("floor / find:    %.2fx\n", f / g);
    std::printf("peak memory: process %ld KiB; added by the search %ld KiB, by the floor %ld KiB; "
                "find %ld KiB\n",
                base, oursPeak, floorPeak, findPeak);
    fs::remove_all(prefix);
    return found.empty() ? 1 : 0;
}
