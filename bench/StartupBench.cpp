// SPDX-License-Identifier: MIT
// Times Vantorel from start to its first painted frame against a bare Qt window of the same
// size showing one line of text, on a prefix as a player has it (the system.reg that
// wineboot makes, the data file Vantorel writes, a chosen server), under the offscreen
// platform and under Xvfb, and prints medians, ratios and peak memory.
//   bench_startup [ROUNDS]
#include "RealPrefix.h"
#include "catalog/Catalog.h"
#include "catalog/ServerData.h"
#include "gamelink/ServerChoice.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kAim = 1.10;

struct Run {
    double FirstFrame = 0; // milliseconds from the start to the first painted frame
    double Cpu = 0;        // milliseconds of processor time, teardown included
    long PeakKilobytes = 0;
};

// The environment of this process with some variables set or replaced.
class Environment {
public:
    explicit Environment(const std::map<std::string, std::string>& changes) {
        for (char** entry = environ; *entry != nullptr; ++entry) {
            std::string text = *entry;
            if (!changes.contains(text.substr(0, text.find('=')))) {
                texts_.push_back(text);
            }
        }
        for (const auto& [name, value] : changes) {
            texts_.push_back(name + "=" + value);
        }
        for (std::string& text : texts_) {
            pointers_.push_back(text.data());
        }
        pointers_.push_back(nullptr);
    }
    char** Pointers() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

double Milliseconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

// Starts a program that prints the monotonic clock at its first painted frame.
Run RunOnce(const fs::path& program, Environment& environment, const char* option = nullptr) {
    std::string path = program.string();
    std::string extra = option != nullptr ? option : "";
    char* argv[] = {path.data(), option != nullptr ? extra.data() : nullptr, nullptr};
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environment.Pointers());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (error != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", path.c_str(), std::strerror(error));
        std::exit(1);
    }
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) {
            output.append(buffer, static_cast<std::size_t>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.empty()) {
        std::fprintf(stderr, "%s ended with status %d before a frame\n", path.c_str(), status);
        std::exit(1);
    }
    long long frame = std::atoll(output.c_str());
    long long started = static_cast<long long>(start.tv_sec) * 1'000'000'000LL + start.tv_nsec;
    Run run;
    run.FirstFrame = static_cast<double>(frame - started) / 1e6;
    run.Cpu = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    run.PeakKilobytes = usage.ru_maxrss;
    return run;
}

template <typename T> T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Series {
    std::vector<double> FirstFrame;
    std::vector<double> Cpu;
    std::vector<long> PeakKilobytes;
    void Add(const Run& run) {
        FirstFrame.push_back(run.FirstFrame);
        Cpu.push_back(run.Cpu);
        PeakKilobytes.push_back(run.PeakKilobytes);
    }
};

// A prefix of the benchmark's own, with the real system.reg in it.
fs::path MakePrefix(const fs::path& systemReg) {
    fs::path prefix =
        fs::temp_directory_path() / ("vantorel-bench-start-" + std::to_string(getpid()));
    fs::create_directories(prefix / "drive_c" / "windows");
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    fs::copy_file(systemReg, prefix / "system.reg");
    fs::create_directories(prefix / "runtime");
    fs::permissions(prefix / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    return prefix;
}

// A player's choice as the window makes it: the game's setting and the data file's current
// server, so that the start-up reads a value and finds it in the list.
void ChooseSecondServer() {
    LoadServerData();
    UseServer(2);
    CloseServerFile();
}

// An X server of the benchmark's own on a free display, ended with the benchmark.
class VirtualDisplay {
public:
    static std::optional<VirtualDisplay> Start() {
        int fds[2];
        if (pipe(fds) != 0) {
            return std::nullopt;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string fd = std::to_string(fds[1]);
        // Not reset when a client leaves: the next one would wait for the reset.
        std::vector<std::string> args = {"Xvfb",     "-displayfd", fd,  "-nolisten",  "tcp",
                                         "-noreset", "-screen",    "0", "1024x768x24"};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        int error = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (error != 0) {
            close(fds[0]);
            return std::nullopt;
        }
        // Xvfb writes the display's number once it accepts clients.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return std::nullopt;
        }
        return VirtualDisplay(pid, ":" + number);
    }
    VirtualDisplay(VirtualDisplay&& other) noexcept
        : pid_(std::exchange(other.pid_, 0)), name_(std::move(other.name_)) {}
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(VirtualDisplay&&) = delete;
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Name() const { return name_; }

private:
    VirtualDisplay(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}
    pid_t pid_ = 0;
    std::string name_;
};

struct Platform {
    std::string Title;
    Environment Env;
    Series Text;
    Series Vantorel;
};

void Report(const Platform& platform, int rounds) {
    const Series& text = platform.Text;
    const Series& vantorel = platform.Vantorel;
    std::printf("%s, medians of %d interleaved rounds:\n", platform.Title.c_str(), rounds);
    std::printf("                                   first frame   processor time   peak memory\n");
    std::printf("  bare Qt window, one line of text %8.1f ms %13.1f ms %10ld KiB\n",
                Median(text.FirstFrame), Median(text.Cpu), Median(text.PeakKilobytes));
    std::printf("  Vantorel                         %8.1f ms %13.1f ms %10ld KiB\n",
                Median(vantorel.FirstFrame), Median(vantorel.Cpu), Median(vantorel.PeakKilobytes));
    std::printf("  ratio, start to first painted frame: %.2fx (aim: at most %.2fx); "
                "processor time %.2fx\n",
                Median(vantorel.FirstFrame) / Median(text.FirstFrame), kAim,
                Median(vantorel.Cpu) / Median(text.Cpu));
}

} // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: bench_startup [ROUNDS]\n");
        return 2;
    }
    fs::path here = fs::canonical("/proc/self/exe").parent_path();
    bench::RealSystemReg real = bench::MakeRealSystemReg(VANTOREL_BENCH_CACHE);
    fs::path prefix = MakePrefix(real.File);
    std::printf("system.reg: %s, %ju bytes\n", real.FromWine ? "made by wineboot -i" : "generated",
                static_cast<std::uintmax_t>(fs::file_size(prefix / "system.reg")));

    setenv("WINEPREFIX", prefix.c_str(), 1);
    std::map<std::string, std::string> common = {
        {"WINEPREFIX", prefix.string()}, {"XDG_RUNTIME_DIR", (prefix / "runtime").string()}};
    std::vector<Platform> platforms;
    auto offscreen = common;
    offscreen["QT_QPA_PLATFORM"] = "offscreen";
    platforms.push_back({"offscreen", Environment(offscreen), {}, {}});
    std::optional<VirtualDisplay> display = VirtualDisplay::Start();
    if (display) {
        auto x = common;
        x["QT_QPA_PLATFORM"] = "xcb";
        x["DISPLAY"] = display->Name();
        platforms.push_back({"Xvfb", Environment(x), {}, {}});
    } else {
        std::printf("Xvfb cannot be started (scripts/install-deps.sh installs it): offscreen "
                    "only\n");
    }

    // The first run writes the data file; then a server is chosen, as a player would.
    RunOnce(here / "bench_vantorel_first_frame", platforms.front().Env);
    ChooseSecondServer();

    // Taken in turns, so that whatever else the machine does weighs on all alike.
    for (int i = 0; i < rounds; ++i) {
        for (Platform& platform : platforms) {
            platform.Text.Add(RunOnce(here / "bench_bare_window", platform.Env, "--text"));
            platform.Vantorel.Add(RunOnce(here / "bench_vantorel_first_frame", platform.Env));
        }
    }
    for (const Platform& platform : platforms) {
        Report(platform, rounds);
    }
    fs::remove_all(prefix);
    return 0;
}
