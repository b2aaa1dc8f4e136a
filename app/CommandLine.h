// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

// The program's command line. Every command but the window runs without an application
// object, so it needs no display, and goes through the same catalogue and game-link
// routines as the window's handlers.
//
// What is the same everywhere is in CommandLine.cpp; what is about the place the program
// works on is in the platform's file: CommandLinePrefix.cpp (a Wine prefix, --prefix
// and --prefixes) or win32/CommandLineMachine.cpp (the Windows machine itself).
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
    // before anything looks at the prefix. (Linux only.)
    void ApplyPrefix() const;

    // Runs a command other than the window and returns the exit status: 0 done, 1 failed
    // (said on standard error), 2 a usage error.
    int Run() const;

private:
    // The texts that name the platform's program and commands.
    struct Texts {
        const char* Program;      // as the user types it
        const char* About;        // help's first lines
        const char* OneCommand;   // the commands that exclude each other
        const char* JsonGoesWith; // the commands --json goes with
        const char* GivenOnce;    // the options that take one value
    };
    static const Texts texts_;

    // The platform's options: where the catalogue is (before the commands) and its own
    // commands (after them).
    void AddPlaceOptions(CLI::App& parser);
    void AddPlatformCommands(CLI::App& parser);
    bool PlaceOptionRepeated() const;
    // After a parse without errors: what the platform's options got wrong, or empty.
    std::string PlatformUsageError() const;
    // The catalogue's place as the texts name it ("the catalogue of <where>"), and as
    // --list --json gives it, when it does.
    static std::string CataloguePlace();
    static std::optional<std::string> ListedPlace();
    // Where a game was started, after its path: empty, or " in the Wine prefix <dir>".
    static std::string StartedWhere();

    int RunCommand() const;
    int List() const;
    int PrintList(const std::optional<std::string>& record, const std::string& setting) const;
    int Choose() const;
    int Launch() const;
    int Prefixes() const;

    std::unique_ptr<CLI::App> parser_;
    TCommand command_ = TCommand::Window;
    std::string usageError_;
    CLI::Option* prefixOption_ = nullptr;
    std::string prefix_; // bytes, as given
    bool prefixes_ = false;
    std::string name_; // UTF-8
    bool json_ = false;
};

// The words of the command line as the system gives them, the program's name first; on
// Windows as UTF-8, from the wide command line.
std::vector<std::string> ArgumentsOf(int argc, char** argv);

// What is said, before any window is made, when there is no display.
inline constexpr const char* NoDisplayText =
    "Vantorel: no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the "
    "window cannot open.\n'vantorel --help' lists the commands that work without one.\n";
