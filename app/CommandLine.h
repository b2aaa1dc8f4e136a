// SPDX-License-Identifier: MIT
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// The program's command line. Every command but the window runs on a QCoreApplication, so
// it needs no display, and goes through the same catalogue and game-link routines as the
// window's handlers.
class CommandLine {
public:
    enum class TCommand { Window, List, Choose, Launch, Prefixes, Help, Version, UsageError };

    // Parses the arguments (the program's name first); needs no application object. A path
    // is taken from the bytes given (rawArguments, as main received them), exactly.
    explicit CommandLine(const QStringList& arguments,
                         const std::vector<std::string>& rawArguments = {});

    TCommand Command() const { return command_; }
    bool OpensWindow() const { return command_ == TCommand::Window; }

    // Makes the prefix named with --prefix the one every part of the program works on. Call
    // before anything looks at the prefix.
    void ApplyPrefix() const;

    // Runs a command other than the window and returns the exit status: 0 done, 1 failed
    // (said on standard error), 2 a usage error. A QCoreApplication must exist.
    int Run() const;

private:
    int List() const;
    int Choose() const;
    int Launch() const;
    int Prefixes() const;

    QCommandLineParser parser_;
    TCommand command_ = TCommand::Window;
    QString usageError_;
    std::string prefix_; // bytes, as given
    QString name_;
    bool json_ = false;
};

QStringList ArgumentsOf(int argc, char** argv);

// Whether the window can be shown: a display for the Qt platform that would be used.
bool DisplayAvailable();

// What is said, before any window is made, when there is no display.
inline constexpr const char* NoDisplayText =
    "Vantorel: no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the "
    "window cannot open.\n'vantorel --help' lists the commands that work without one.\n";
