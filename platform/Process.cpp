// SPDX-License-Identifier: MIT
#include "platform/Process.h"

#include "platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

std::vector<std::string> BuildEnvironment(const std::map<std::string, std::string>& overrides) {
    std::vector<std::string> env;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string item(*entry);
        auto eq = item.find('=');
        if (eq != std::string::npos && overrides.count(item.substr(0, eq)) != 0) {
            continue;
        }
        env.push_back(std::move(item));
    }
    for (const auto& [name, value] : overrides) {
        env.push_back(name + "=" + value);
    }
    return env;
}

std::vector<char*> PointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (auto& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

class SpawnFileActions {
public:
    SpawnFileActions(const ProcessOptions& options, int stdoutFd, int stderrFd) {
        posix_spawn_file_actions_init(&actions_);
        std::string in = options.StdinFile.empty() ? "/dev/null" : options.StdinFile.string();
        posix_spawn_file_actions_addopen(&actions_, 0, in.c_str(), O_RDONLY, 0);
        if (stdoutFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions_, stdoutFd, 1);
        } else if (!options.StdoutFile.empty()) {
            posix_spawn_file_actions_addopen(&actions_, 1, options.StdoutFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        if (stderrFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions_, stderrFd, 2);
        } else if (!options.StderrFile.empty()) {
            posix_spawn_file_actions_addopen(&actions_, 2, options.StderrFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
    }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

// Everything the start needs, built before any fork so that the forked child allocates
// nothing. glibc's posix_spawn reports a failed exec as its result, so a missing or
// non-executable program is known at once.
class PreparedStart {
public:
    // Descriptors given for the output stand in for the options' files.
    explicit PreparedStart(const ProcessOptions& options, int stdoutFd = -1, int stderrFd = -1)
        : args_(options.Argv), env_(BuildEnvironment(options.Environment)),
          actions_(options, stdoutFd, stderrFd) {
        if (args_.empty()) {
            problem_ = SystemError{"start", "", EINVAL, "no program named"};
            return;
        }
        auto program = FindProgram(args_.front());
        if (!program) {
            problem_ = SystemError{"start", args_.front(), ENOENT, "program not found"};
            return;
        }
        program_ = program->string();
        argv_ = PointersTo(args_);
        envp_ = PointersTo(env_);
    }

    // Why the program cannot be started before any attempt; empty when it can be tried.
    const std::optional<SystemError>& Problem() const { return problem_; }

    // Returns 0 or the error number of the failed start. A program in a group of its own
    // can be stopped together with what it starts.
    int Start(pid_t& pid, bool ownGroup = false) const {
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        if (ownGroup) {
            posix_spawnattr_setpgroup(&attributes, 0);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        }
        int rc = posix_spawn(&pid, program_.c_str(), actions_.get(), &attributes, argv_.data(),
                             envp_.data());
        posix_spawnattr_destroy(&attributes);
        return rc;
    }

    SystemError Failure(int rc) const { return SystemError{"start", program_, rc, {}}; }

private:
    std::vector<std::string> args_;
    std::vector<std::string> env_;
    SpawnFileActions actions_;
    std::string program_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
    std::optional<SystemError> problem_;
};

int ExitCode(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return -1;
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return ExitCode(status);
}

// Polls instead of blocking, calling the hook between polls.
int WaitFor(pid_t pid, const std::function<void()>& whileWaiting) {
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            return -1;
        }
        whileWaiting();
        timespec pause{0, 20'000'000};
        nanosleep(&pause, nullptr);
    }
    return ExitCode(status);
}

// Whether the child ends (becomes waitable) within the limit; it is not reaped.
bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + limit;
    FileDescriptor handle(pidfd_open(pid, 0));
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            siginfo_t info{};
            return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   info.si_pid == pid;
        }
        if (handle.Valid()) {
            pollfd ready{handle.Get(), POLLIN, 0};
            int n = poll(&ready, 1, static_cast<int>(left.count()));
            if (n > 0) {
                return true;
            }
            continue; // EINTR, or the time is up: looked at above
        }
        // No process descriptors on this kernel: look now and then.
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid) {
            return true;
        }
        usleep(20000);
    }
}

} // namespace

std::optional<std::filesystem::path> FindProgram(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string::npos) {
        return std::filesystem::path(name);
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        auto end = dirs.find(':', start);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        std::string dir = dirs.substr(start, end - start);
        std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

Result<int> RunAndWait(const ProcessOptions& options) {
    PreparedStart start(options);
    if (start.Problem()) {
        return *start.Problem();
    }
    pid_t pid = 0;
    bool limited = options.TimeLimit.count() > 0;
    int rc = start.Start(pid, limited);
    if (rc != 0) {
        return start.Failure(rc);
    }
    if (limited && !EndsWithin(pid, options.TimeLimit)) {
        kill(-pid, SIGKILL);
        WaitFor(pid);
        return SystemError{"wait for", options.Argv.front(), ETIMEDOUT,
                           "no answer within " +
                               std::to_string((options.TimeLimit.count() + 999) / 1000) +
                               " s, stopped"};
    }
    if (options.WhileWaiting) {
        return WaitFor(pid, options.WhileWaiting);
    }
    return WaitFor(pid);
}

Result<void> StartDetached(const ProcessOptions& options) {
    // The middle process starts the program and exits at once; the program is then
    // adopted by init, which reaps it. The start's outcome comes back through a pipe.
    PreparedStart start(options);
    if (start.Problem()) {
        return *start.Problem();
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return LastError("pipe");
    }
    FileDescriptor readEnd(fds[0]);
    FileDescriptor writeEnd(fds[1]);
    pid_t middle = fork();
    if (middle < 0) {
        return LastError("fork");
    }
    if (middle == 0) {
        pid_t pid = 0;
        int rc = start.Start(pid);
        ssize_t written = write(writeEnd.Get(), &rc, sizeof rc);
        _exit(written == sizeof rc ? 0 : 1);
    }
    writeEnd.Reset();
    int rc = 0;
    ssize_t n = 0;
    do {
        n = read(readEnd.Get(), &rc, sizeof rc);
    } while (n < 0 && errno == EINTR);
    WaitFor(middle);
    if (n != sizeof rc) {
        // The middle process died before it could tell.
        return SystemError{"start", options.Argv.front(), ECHILD,
                           "the starting process ended early"};
    }
    if (rc != 0) {
        return start.Failure(rc);
    }
    return {};
}

namespace {

// What the watcher tells the caller, in one write (a pipe keeps it whole up to PIPE_BUF).
struct WatchReport {
    int StartError = 0; // the start's error number, or 0
    int Ended = 0;
    int Status = 0;
    unsigned SaidLength = 0;
    char Said[2048];
};

long long NowMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The program's output passes on to ours, stream for stream; the last of both stays in the
// report, in the order it came. False once the pipe has ended.
bool Forward(int from, int to, WatchReport& report) {
    char chunk[1024];
    ssize_t n = read(from, chunk, sizeof chunk);
    if (n < 0) {
        return errno == EINTR || errno == EAGAIN;
    }
    if (n == 0) {
        return false;
    }
    ssize_t written = write(to, chunk, static_cast<std::size_t>(n));
    (void)written; // our own stream gone: the report still gets the text
    auto size = static_cast<unsigned>(n);
    unsigned keep = std::min<unsigned>(report.SaidLength, sizeof report.Said - size);
    std::memmove(report.Said, report.Said + report.SaidLength - keep, keep);
    std::memcpy(report.Said + keep, chunk, size);
    report.SaidLength = keep + size;
    return true;
}

// Runs in the forked watcher: only calls that are safe after a fork of a threaded process.
// It reports once (when the program ends or the watch is over), then passes the program's
// output on until every holder of it has closed it, and reaps the program.
[[noreturn]] void Watch(const PreparedStart& start, const int (&reads)[2], const int (&writes)[2],
                        int reportFd, long long watchMilliseconds) {
    static WatchReport report;
    pid_t pid = 0;
    report.StartError = start.Start(pid);
    close(writes[0]);
    close(writes[1]);
    if (report.StartError != 0) {
        ssize_t n = write(reportFd, &report, sizeof report);
        _exit(n == sizeof report ? 0 : 1);
    }
    long long deadline = NowMilliseconds() + watchMilliseconds;
    bool reported = false;
    bool open[2] = {true, true};
    bool reaped = false;
    auto pass = [&](int timeout) {
        pollfd ready[2] = {{open[0] ? reads[0] : -1, POLLIN, 0},
                           {open[1] ? reads[1] : -1, POLLIN, 0}};
        if (poll(ready, 2, timeout) <= 0) {
            return false;
        }
        for (int k = 0; k < 2; ++k) {
            if (open[k] && ready[k].revents != 0) {
                open[k] = Forward(reads[k], k + 1, report);
            }
        }
        return true;
    };
    while (open[0] || open[1] || !reaped) {
        if (!reaped) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                reaped = true;
                // What it wrote before it ended is in the pipes already: take all of it.
                while ((open[0] || open[1]) && pass(0)) {
                }
                report.Ended = 1;
                report.Status = ExitCode(status);
            }
        }
        if (!reported && (reaped || NowMilliseconds() >= deadline)) {
            ssize_t n = write(reportFd, &report, sizeof report);
            (void)n;
            close(reportFd);
            reported = true;
        }
        if (open[0] || open[1]) {
            pass(50);
        } else if (!reaped) {
            timespec pause{0, 50 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
    }
    _exit(0);
}

} // namespace

std::string LastLines(const std::string& text, std::size_t count) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            lines.push_back(line);
        }
        start = end + 1;
    }
    std::string out;
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) {
        out += (out.empty() ? "" : "\n") + lines[i];
    }
    return out;
}

Result<WatchedStart> StartWatched(const ProcessOptions& options, std::chrono::milliseconds watch,
                                  const std::function<void()>& tick) {
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        return LastError("pipe");
    }
    FileDescriptor outRead(outPipe[0]);
    FileDescriptor outWrite(outPipe[1]);
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        return LastError("pipe");
    }
    FileDescriptor errRead(errPipe[0]);
    FileDescriptor errWrite(errPipe[1]);
    PreparedStart start(options, outWrite.Get(), errWrite.Get());
    if (start.Problem()) {
        return *start.Problem();
    }
    int reportPipe[2];
    if (pipe2(reportPipe, O_CLOEXEC) != 0) {
        return LastError("pipe");
    }
    FileDescriptor reportRead(reportPipe[0]);
    FileDescriptor reportWrite(reportPipe[1]);
    // The middle process starts the watcher and ends at once, so the watcher and the
    // program belong to init, which reaps them: nothing is left for this process.
    pid_t middle = fork();
    if (middle < 0) {
        return LastError("fork");
    }
    if (middle == 0) {
        if (fork() == 0) {
            close(reportRead.Release());
            const int reads[2] = {outRead.Get(), errRead.Get()};
            const int writes[2] = {outWrite.Get(), errWrite.Get()};
            Watch(start, reads, writes, reportWrite.Get(), static_cast<long long>(watch.count()));
        }
        _exit(0);
    }
    WaitFor(middle);
    outRead.Reset();
    outWrite.Reset();
    errRead.Reset();
    errWrite.Reset();
    reportWrite.Reset();
    WatchReport report{};
    std::size_t got = 0;
    while (got < sizeof report) {
        pollfd ready{reportRead.Get(), POLLIN, 0};
        int polled = poll(&ready, 1, 100);
        if (polled < 0 && errno != EINTR) {
            return LastError("poll");
        }
        if (polled > 0) {
            ssize_t n =
                read(reportRead.Get(), reinterpret_cast<char*>(&report) + got, sizeof report - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return SystemError{"start", options.Argv.front(), ECHILD,
                                   "the watching process ended early"};
            }
            got += static_cast<std::size_t>(n);
        }
        if (tick) {
            tick();
        }
    }
    if (report.StartError != 0) {
        return start.Failure(report.StartError);
    }
    WatchedStart watched;
    watched.Ended = report.Ended != 0;
    watched.Status = report.Status;
    watched.Said.assign(report.Said, std::min<std::size_t>(report.SaidLength, sizeof report.Said));
    return watched;
}

} // namespace platform
