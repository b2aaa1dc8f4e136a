// SPDX-License-Identifier: MIT
// The command line's share on Windows: the program works on the machine it runs on, its
// C:\WINDOWS\Vantorel.dat and its registry, so the options that name a Wine prefix are
// refused with their reason.
#include "app/CommandLine.h"

#include "app/CommandOutput.h"
#include "catalog/ServerData.h"
#include "gamelink/GameServerSetting.h"
#include "platform/win32/Peek.h"

#include <CLI/CLI.hpp>

#include <windows.h>

const CommandLine::Texts CommandLine::texts_{
    "Vantorel",
    "Picks the server Starcraft connects to.\n"
    "Without a command it opens the window. A command prints to the console it was started\n"
    "from (cmd, PowerShell); in cmd, 'start /wait Vantorel --list' waits for it to end and\n"
    "sets ERRORLEVEL to its exit status (a batch file waits by itself).",
    "Give one of --list, --choose and --launch.",
    "--json goes with --list.",
    "--choose is given once.",
};

// The words as typed, in UTF-8 whatever the system's code page: a name outside it still
// reaches the catalogue's exact comparison, which then says that no entry has it.
std::vector<std::string> ArgumentsOf(int, char**) {
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int k = 0; words != nullptr && k < count; ++k) {
        int length = WideCharToMultiByte(CP_UTF8, 0, words[k], -1, nullptr, 0, nullptr, nullptr);
        std::string word(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, words[k], -1, word.data(), length, nullptr, nullptr);
        word.resize(word.size() - 1);
        arguments.push_back(std::move(word));
    }
    LocalFree(words);
    return arguments;
}

// Known, though not listed in the help, so that a Linux habit is told why it is refused.
void CommandLine::AddPlaceOptions(CLI::App& parser) {
    prefixOption_ = parser.add_option("--prefix", prefix_)
                        ->expected(0, 1)
                        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                        ->group("");
}

void CommandLine::AddPlatformCommands(CLI::App& parser) {
    parser.add_flag("--prefixes", prefixes_)->group("");
    parser.add_flag("--json", json_, "Prints --list as JSON.");
}

bool CommandLine::PlaceOptionRepeated() const {
    return false;
}

std::string CommandLine::PlatformUsageError() const {
    const char* given = prefixOption_->count() > 0 ? "--prefix"
                        : prefixes_                ? "--prefixes"
                                                   : nullptr;
    if (given == nullptr) {
        return {};
    }
    return std::string(given) +
           " is about Wine prefixes, on Linux; on Windows Vantorel works on this machine's " +
           ServerFilePath + " and registry.";
}

std::string CommandLine::CataloguePlace() {
    return ServerFilePath;
}

std::optional<std::string> CommandLine::ListedPlace() {
    return std::nullopt;
}

std::string CommandLine::StartedWhere() {
    return {};
}

int CommandLine::Run() const {
    return RunCommand();
}

int CommandLine::List() const {
    auto record = platform::win32::PeekFile(ServerFilePath, ServerRecordSize);
    if (!record) {
        Err("Cannot open file " + std::string(ServerFilePath) + ": " + record.Error().Text() +
            "\n");
        return 1;
    }
    return PrintList(*record,
                     platform::win32::PeekSetting(GameSettingKey, GameSettingValue).value_or(""));
}

// Never chosen: --prefixes is refused above.
int CommandLine::Prefixes() const {
    return 2;
}
