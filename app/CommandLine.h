// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// The program's command line. Every command but the window runs without an application
// object, so it needs no display, and goes through the same catalogue and game-link
// routines as the window's handlers.
class CommandLine {
public:
    enum class TCommand { Window, List, Choose, Launch, Prefixes, Help, Version, UsageError };

    // Parses the arguments (the program's name first), taking values as the bytes given: a
    // path need not be text in any encoding. Needs no application object.
    explicit CommandLine(const std::vector<std::string>& arguments);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    TCommand Command() const { return command_; }
    bool OpensWindow() const { return command_ == TCommand::Window; }

    // Makes the prefix named with --prefix the one every part of the program works on. Call
    // before anything looks at the prefix.
    void ApplyPrefix() const;

    // Runs a command other than the window and returns the exit status: 0 done, 1 failed
    // (said on standard error), 2 a usage error.
    int Run() const;

private:
    int List() const;
    int Choose() const;
    int Launch() const;
    int Prefixes() const;

    std::unique_ptr<CLI::App> parser_;
    TCommand command_ = TCommand::Window;
    std::string usageError_;
    std::string prefix_; // bytes, as given
    std::string name_;   // UTF-8
    bool json_ = false;
};

// The words of the command line as the system gives them, the program's name first.
std::vector<std::string> ArgumentsOf(int argc, char** argv);

// What is said, before any window is made, when there is no display.
inline constexpr const char* NoDisplayText =
    "Vantorel: no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the "
    "window cannot open.\n'vantorel --help' lists the commands that work without one.\n";
