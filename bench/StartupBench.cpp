// Times Vantorel from start to its first painted frame against a bare Qt window, both
// under the offscreen platform, on a prefix of its own, and prints the ratio and peak memory.
//   bench_startup [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    double Milliseconds = 0;
    long PeakKilobytes = 0;
};

Run RunOnce(const fs::path& program, const char* option = nullptr) {
    std::string path = program.string();
    std::string extra = option != nullptr ? option : "";
    char* argv[] = {path.data(), option != nullptr ? extra.data() : nullptr, nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run run;
    run.Milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.PeakKilobytes = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", path.c_str());
        std::exit(1);
    }
    return run;
}

Run Median(std::vector<Run> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.Milliseconds < b.Milliseconds; });
    return runs[runs.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 31;
    fs::path here = fs::canonical("/proc/self/exe").parent_path();
    fs::path prefix =
        fs::temp_directory_path() / ("vantorel-bench-start-" + std::to_string(getpid()));
    fs::create_directories(prefix / "drive_c" / "windows");
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    std::ofstream(prefix / "system.reg")
        << "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n"
           "#arch=win64\n";
    setenv("WINEPREFIX", prefix.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    fs::create_directories(prefix / "runtime");
    fs::permissions(prefix / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", (prefix / "runtime").c_str(), 1);

    RunOnce(here / "bench_vantorel_first_frame"); // the first run creates the data file
    // Taken in turns, so that whatever else the machine does weighs on both alike.
    std::vector<Run> bareRuns;
    std::vector<Run> textRuns;
    std::vector<Run> vantorelRuns;
    for (int i = 0; i < rounds; ++i) {
        bareRuns.push_back(RunOnce(here / "bench_bare_window"));
        textRuns.push_back(RunOnce(here / "bench_bare_window", "--text"));
        vantorelRuns.push_back(RunOnce(here / "bench_vantorel_first_frame"));
    }
    Run bare = Median(bareRuns);
    Run text = Median(textRuns);
    Run vantorel = Median(vantorelRuns);
    std::printf("bare Qt window, start to first frame: %.1f ms, peak %ld KiB\n", bare.Milliseconds,
                bare.PeakKilobytes);
    std::printf("Vantorel, start to first frame:       %.1f ms, peak %ld KiB\n",
                vantorel.Milliseconds, vantorel.PeakKilobytes);
    std::printf("ratio: %.2f (aim: at most 1.25), medians of %d runs\n",
                vantorel.Milliseconds / bare.Milliseconds, rounds);
    std::printf("bare window with one line of text:    %.1f ms; Vantorel's ratio to it %.2f\n",
                text.Milliseconds, vantorel.Milliseconds / text.Milliseconds);
    fs::remove_all(prefix);
    return 0;
}
