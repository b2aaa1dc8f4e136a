// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Result.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Starting programs: always an argument vector, never a shell.
namespace platform {

struct ProcessOptions {
    std::vector<std::string> Argv;
    // Variables set (or replaced) in the child's copy of this process's environment.
    std::map<std::string, std::string> Environment;
    // Where the child's output goes; empty keeps this process's own.
    std::filesystem::path StdoutFile;
    std::filesystem::path StderrFile;
    // The child's standard input; it reads /dev/null when empty.
    std::filesystem::path StdinFile;
    // Called now and then while RunAndWait waits, so that a window can keep painting.
    std::function<void()> WhileWaiting;
    // With a limit, RunAndWait stops the program (and what it started in its process
    // group) when it has not ended in that time, and reports so.
    std::chrono::milliseconds TimeLimit{0};
};

// Runs a program to its end and returns its exit status (128 + signal when killed), or why
// it could not be started at all.
Result<int> RunAndWait(const ProcessOptions& options);

// Starts a program that outlives this call: it is not waited for and leaves no zombie
// behind.
Result<void> StartDetached(const ProcessOptions& options);

// What a program started with StartWatched did while it was watched.
struct WatchedStart {
    bool Ended = false; // it ended within the watch
    int Status = 0;     // its exit status then (128 + signal when killed)
    std::string Said;   // the end of what it wrote (output and errors) by then
};

// Starts a program that outlives this call, as StartDetached does, and watches it for the
// given time: returns early when it ends. tick runs every tenth of a second meanwhile (a
// window paints). The program's output and errors still reach this process's own streams,
// and the last of them is kept for the answer (Wine tells some failures on its output).
Result<WatchedStart> StartWatched(const ProcessOptions& options, std::chrono::milliseconds watch,
                                  const std::function<void()>& tick);

// The last count lines of a program's output that hold more than blanks: for a message,
// as what a program says last is mostly its reason.
std::string LastLines(const std::string& text, std::size_t count);

// The program as a path: one with a slash as it stands, otherwise looked up in PATH.
std::optional<std::filesystem::path> FindProgram(const std::string& name);

} // namespace platform
