// SPDX-License-Identifier: MIT
#include "platform/wine/Wine32.h"

#include "platform/HostFiles.h"
#include "platform/Process.h"
#include "platform/wine/Prefix.h"

#include <filesystem>
#include <sstream>
#include <stdlib.h>
#include <unistd.h>

namespace platform::wine {
namespace {

namespace fs = std::filesystem;

// Ran holds only for an exit status of 0. Out and Err are read even when the query failed.
struct Said {
    bool Ran = false;
    std::string Out;
    std::string Err;
};

// Runs a short query to its end with its output in files of a folder of our own (Wine's
// helpers may hold a pipe open), and reads what it said.
Said Ask(std::vector<std::string> argv, std::map<std::string, std::string> environment = {}) {
    Said said;
    // mkdtemp fills in the X's in place. If it fails, the Said comes back empty with Ran false.
    std::string folder = (fs::temp_directory_path() / "vantorel-query-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        return said;
    }
    ProcessOptions options;
    options.Argv = std::move(argv);
    options.Environment = std::move(environment);
    options.StdoutFile = fs::path(folder) / "out";
    options.StderrFile = fs::path(folder) / "err";
    options.TimeLimit = std::chrono::seconds(10);
    auto status = RunAndWait(options);
    said.Ran = status && *status == 0;
    said.Out = ReadWholeFile(options.StdoutFile).ValueOr("");
    said.Err = ReadWholeFile(options.StderrFile).ValueOr("");
    std::error_code ec;
    // A folder that cannot be removed is left behind without an error.
    fs::remove_all(folder, ec);
    return said;
}

// Only whole lines match. A line ending in '\r' or a space does not equal "i386".
bool HasLine(const std::string& text, const std::string& line) {
    std::istringstream lines(text);
    for (std::string each; std::getline(lines, each);) {
        if (each == line) {
            return true;
        }
    }
    return false;
}

} // namespace

bool Wine32Missing() {
    // An empty WINEDEBUG: a player's "-all" would silence the very line we look for.
    Said said = Ask({WineProgram(), "--version"}, {{"WINEDEBUG", ""}});
    // Ran is ignored because only the error text counts. A wine that cannot start leaves Err
    // empty, which gives false.
    return said.Err.find("wine32 is missing") != std::string::npos;
}

std::string Wine32InstallCommand() {
    if (!FindProgram("dpkg") || !FindProgram("apt-get")) {
        return "the 32-bit Wine package of your distribution";
    }
    std::vector<std::string> steps;
    Said foreign = Ask({"dpkg", "--print-foreign-architectures"});
    // If dpkg could not be asked, i386 is taken as already present, and only the install step is
    // given.
    if (foreign.Ran && !HasLine(foreign.Out, "i386")) {
        steps = {"dpkg --add-architecture i386", "apt-get update"};
    }
    steps.emplace_back("apt-get install wine32:i386");
    std::string command;
    // For example, a user with sudo and no i386 gets "sudo dpkg --add-architecture i386 && sudo
    // apt-get update && sudo apt-get install wine32:i386".
    if (geteuid() == 0) {
        for (const auto& step : steps) {
            command += (command.empty() ? "" : " && ") + step;
        }
    } else if (FindProgram("sudo")) {
        for (const auto& step : steps) {
            command += (command.empty() ? "sudo " : " && sudo ") + step;
        }
    } else {
        for (const auto& step : steps) {
            command += (command.empty() ? "" : " && ") + step;
        }
        // The whole chain goes into one su call. The steps hold no single quotes, so the quoting
        // stays whole.
        command = "su -c '" + command + "'";
    }
    return command;
}

} // namespace platform::wine
