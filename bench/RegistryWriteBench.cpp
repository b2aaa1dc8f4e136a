// SPDX-License-Identifier: MIT
// Times the durable write of the game's "Server List" value into a real system.reg against
// the floor, an in-process durable copy of the same file (read, write a temporary file,
// flush, rename, flush the folder), and against a cold `wine reg add`. Medians of
// interleaved rounds; peak memory of a write into a 100 MB system.reg.
//   bench_registry_write [ROUNDS]
#include "MustRun.h"
#include "RealPrefix.h"
#include "gamelink/GameServerSetting.h"
#include "platform/HostFiles.h"
#include "platform/wine/WineServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Wall time of one call, on the steady clock so clock changes cannot skew it.
template <typename F> double Milliseconds(F&& step) {
    auto start = Clock::now();
    step();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Callers pass at least one value; for an even count this takes the upper of the two middle ones,
// e.g. index 2 of 4.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// perror adds errno's text to the label before the benchmark ends with status 1.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::perror(what);
        std::exit(1);
    }
}

// The floor: what any durable replace of the file costs.
void DurableCopy(const fs::path& file) {
    // The file is read in full and written back with one write call, which must write every byte.
    auto content = platform::ReadWholeFile(file);
    Check(static_cast<bool>(content), "read");
    // The temporary file sits in the same folder, so the rename stays on one filesystem and
    // replaces the file in one step.
    fs::path temp = file.parent_path() / ".floor.tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(fd >= 0, "open");
    Check(write(fd, content->data(), content->size()) == static_cast<ssize_t>(content->size()),
          "write");
    // Flushing before the rename keeps the name from pointing at data not yet on disk; the folder
    // flush after it makes the rename itself durable.
    Check(fsync(fd) == 0, "fsync");
    close(fd);
    Check(rename(temp.c_str(), file.c_str()) == 0, "rename");
    int dir = open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Check(dir >= 0 && fsync(dir) == 0, "fsync folder");
    close(dir);
}

// Resident-set peak since the last reset, in bytes.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
// VmHWM is given in kB, hence the factor 1024; -1 when the line is absent.
long PeakBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6) * 1024;
        }
    }
    return -1;
}
long CurrentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6) * 1024;
        }
    }
    return -1;
}

// The lock folders the writes made for the prefix, and the folder Wine names in it.
void RemoveServerFolders(const fs::path& prefix) {
    // The error_code overloads keep cleanup from throwing; remove on the parent fails quietly when
    // the folder still holds other entries.
    std::error_code ec;
    for (const auto& serverDir : platform::wine::ServerDirs(prefix)) {
        fs::remove_all(serverDir, ec);
        if (serverDir.parent_path().filename().string().rfind("wine-", 0) == 0) {
            fs::remove(serverDir.parent_path(), ec);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // Never fewer than 3 rounds: a non-numeric argument gives 0 from atoi and so 3.
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 31;
    bench::RealSystemReg real = bench::MakeRealSystemReg(VANTOREL_BENCH_CACHE);
    fs::path dir = fs::temp_directory_path() / ("vantorel-bench-reg-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path ourFile = dir / "system.reg";
    fs::path floorDir = dir / "floor";
    fs::create_directories(floorDir);
    // Two separate copies, so the write and the floor each work on their own file of the same
    // starting size.
    fs::copy_file(real.File, ourFile);
    fs::copy_file(real.File, floorDir / "system.reg");
    setenv("WINEPREFIX", dir.c_str(), 1);
    unsetenv("WINE");

    // One untimed run of each first, so first-use costs stay out of the medians.
    WriteGameServerSetting("warm-up");
    DurableCopy(floorDir / "system.reg");
    std::vector<double> writes;
    std::vector<double> floors;
    for (int i = 0; i < rounds; ++i) {
        // A different value each round; i % 200 keeps the last part between 0 and 199, e.g. round
        // 205 writes 198.51.100.5.
        std::string text = "198.51.100." + std::to_string(i % 200) + ";useast.battle.net";
        auto write = [&] { writes.push_back(Milliseconds([&] { WriteGameServerSetting(text); })); };
        auto floor = [&] {
            floors.push_back(Milliseconds([&] { DurableCopy(floorDir / "system.reg"); }));
        };
        // Even rounds time the write first and odd rounds the floor first, so neither always runs
        // after the other.
        if (i % 2 == 0) {
            write();
            floor();
        } else {
            floor();
            write();
        }
    }
    double write = Median(writes);
    double floor = Median(floors);
    std::printf("system.reg: %ju bytes (%s)\n", static_cast<std::uintmax_t>(fs::file_size(ourFile)),
                real.FromWine ? "made by wine wineboot -i" : "generated");
    std::printf("durable write of the value:  %.2f ms (median of %d)\n", write, rounds);
    std::printf("durable copy (the floor):    %.2f ms\n", floor);
    std::printf("ratio write / floor:         %.2f (aim: at most 1.20)\n", write / floor);

    if (real.FromWine) {
        // Cold calls, as a player without a running Wine program would see them.
        std::vector<double> regs;
        // These calls use the prefix made by wine, not dir; after each timed call, wineserver -w
        // waits untimed for the server to exit, so the next call starts cold again.
        for (int i = 0; i < 3; ++i) {
            platform::ProcessOptions add;
            add.Argv = {"wine", "reg",         "add", "HKLM\\Software\\Battle.net\\Configuration",
                        "/v",   "Server List", "/d",  "x" + std::to_string(i),
                        "/f",   "/reg:32"};
            add.Environment["WINEPREFIX"] = real.Prefix.string();
            add.Environment["WINEDEBUG"] = "-all";
            add.Environment["WINEDLLOVERRIDES"] = "mscoree,mshtml=";
            add.StdoutFile = dir / "reg.out";
            add.StderrFile = dir / "reg.err";
            regs.push_back(Milliseconds([&] { MustRun(add); }));
            platform::ProcessOptions wait;
            wait.Argv = {"wineserver", "-w"};
            wait.Environment["WINEPREFIX"] = real.Prefix.string();
            MustRun(wait);
        }
        double reg = Median(regs);
        std::printf("wine reg add (cold):         %.2f ms (median of 3)\n", reg);
        std::printf("ratio wine reg / write:      %.0f (aim: at least 300)\n", reg / write);
    } else {
        std::printf("wine reg add: wine is not installed\n");
    }
    // No reset has happened yet, so this is the peak since the process started.
    std::printf("peak memory so far:          %.1f MB\n", static_cast<double>(PeakBytes()) / 1e6);

    {
        // A write into a 100 MB system.reg: the memory it takes on top of what ran before.
        fs::path big = dir / "big";
        fs::create_directories(big);
        std::ofstream(big / "system.reg", std::ios::binary)
            << bench::GeneratedSystemReg(100'000'000);
        // WINEPREFIX is moved to the big folder, so the write below targets the 100 MB file.
        setenv("WINEPREFIX", big.c_str(), 1);
        auto size = static_cast<double>(fs::file_size(big / "system.reg"));
        // After the reset the peak starts at the current resident size, so the peak minus the size
        // just before is what the write added.
        ResetPeak();
        long before = CurrentBytes();
        double ms = Milliseconds([] { WriteGameServerSetting("203.0.113.1;big.example"); });
        double added = static_cast<double>(PeakBytes() - before);
        std::printf("100 MB system.reg: write %.0f ms, memory %.1f MB = %.2fx the file (aim: "
                    "under 1.5x)\n",
                    ms, added / 1e6, added / size);
        // Each prefix's lock folders are removed separately; the ones for dir come just before the
        // temporary tree is deleted.
        RemoveServerFolders(big);
    }
    RemoveServerFolders(dir);
    fs::remove_all(dir);
    return 0;
}
