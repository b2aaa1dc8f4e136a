#include "app/CommandLine.h"

#include "app/AnsiText.h"
#include "app/JsonText.h"
#include "app/Version.h"
#include "catalog/Catalog.h"
#include "catalog/ServerData.h"
#include "gamelink/GameLocator.h"
#include "gamelink/GameServerSetting.h"
#include "gamelink/ServerChoice.h"
#include "platform/Codepage.h"
#include "platform/Exception.h"
#include "platform/PrefixDiscovery.h"
#include "platform/wine/Prefix.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using platform::AnsiToUtf8;

void Out(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void Err(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

using Json = nlohmann::json;

void PrintJson(const Json& document) {
    Out(IndentedJson(document));
}

std::string PrefixText() {
    auto dir = platform::wine::PrefixDir();
    return dir ? dir->string() : std::string();
}

// A save that failed during the command is an error of the command, as the window tells it
// once the command is done.
int EndOfCommand(int status) {
    if (auto failure = TakeSaveFailure()) {
        Err(AnsiToUtf8(*failure) + "\n");
        return 1;
    }
    return status;
}

// The current entry of a prefix's stored catalogue as the window would find it at start,
// read without touching the prefix: the record and the setting are only read, and with no
// data file bound the fall-back is not saved.
struct StoredState {
    bool Catalogue = false;
    std::string Current; // UTF-8
    std::string Problem; // why the catalogue could not be read
};

StoredState ReadStoredState(const fs::path& prefix) {
    StoredState state;
    auto record = platform::wine::PeekPrefixFile(prefix, ServerFilePath);
    if (!record) {
        state.Catalogue = true;
        state.Problem = record.Error().Text();
        return state;
    }
    if (!*record) {
        return state;
    }
    state.Catalogue = true;
    ServerFile = TServerFile{};
    ServerData = TServerData{};
    std::memcpy(&ServerData, (*record)->data(), std::min((*record)->size(), ServerRecordSize));
    MatchCurrentServer(
        platform::wine::PeekStoredSetting(prefix, GameSettingKey, GameSettingValue).value_or(""));
    EnsureCurrentServer();
    state.Current = AnsiToUtf8(ServerData.CurrentServer.view());
    return state;
}

} // namespace

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

namespace {

// What the parser made of the words after the options it knows: an unknown option, or the
// first word that is no option at all (everything after "--" is such a word).
std::string LeftOverError(const std::vector<std::string>& leftOver) {
    bool optionsEnded = false;
    for (const std::string& word : leftOver) {
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && word.size() > 1 && word[0] == '-') {
            std::string name = word.substr(word.find_first_not_of('-'));
            return "Unknown option '" + name.substr(0, name.find('=')) + "'.";
        }
        return "Unexpected argument '" + word + "'.";
    }
    return {};
}

} // namespace

CommandLine::CommandLine(const std::vector<std::string>& arguments)
    : parser_(std::make_unique<CLI::App>(
          "Picks the server Starcraft connects to, in a Wine prefix.\n"
          "Without a command it opens the window; every command works without a display.",
          "vantorel")) {
    CLI::App& parser = *parser_;
    // Help and version are options like the others, so that a wrong word wins over them.
    parser.set_help_flag();
    parser.allow_extras();
    bool help = false;
    bool version = false;
    bool list = false;
    bool launch = false;
    bool prefixes = false;
    parser.add_flag("-h,-?,--help,--help-all", help, "Displays help on commandline options.");
    parser.add_flag("-v,--version", version, "Displays version information.");
    CLI::Option* prefix =
        parser
            .add_option("--prefix", prefix_,
                        "Works on the Wine prefix <dir> (ahead of WINEPREFIX, then ~/.wine).")
            ->type_name("<dir>")
            ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    parser.add_flag("--list", list,
                    "Prints the catalogue, one entry a line: '* ' before the current one, the "
                    "name, a tab, the address list.");
    CLI::Option* choose =
        parser
            .add_option("--choose", name_,
                        "Chooses the entry <name>, as ticking it in the window does.")
            ->type_name("<name>")
            ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    parser.add_flag("--launch", launch, "Starts Starcraft, as the Launch button does.");
    parser.add_flag("--prefixes", prefixes,
                    "Lists the Wine prefixes found (Lutris, Bottles, Steam, winetricks, ~/.wine) "
                    "and the current server of each that holds a catalogue.");
    parser.add_flag("--json", json_, "Prints --list or --prefixes as JSON.");

    // CLI11 wants the words after the program's name, last first.
    std::vector<std::string> words(arguments.rbegin(), arguments.rend());
    if (!words.empty()) {
        words.pop_back();
    }
    try {
        parser.parse(words);
    } catch (const CLI::ArgumentMismatch& error) {
        command_ = TCommand::UsageError;
        if (prefix->count() > 1 || choose->count() > 1) {
            usageError_ = "--prefix and --choose are given once each.";
        } else {
            std::string what = error.what();
            usageError_ = "Missing value after '" + what.substr(0, what.find(':')) + "'.";
        }
        return;
    } catch (const CLI::ConversionError& error) {
        // "--list=x": a value given to an option that takes none.
        command_ = TCommand::UsageError;
        std::string what = error.what();
        std::size_t at = what.find("--");
        std::string name =
            at == std::string::npos ? what : what.substr(at, what.find(' ', at) - at);
        usageError_ = "Unexpected value after '" + name + "'.";
        return;
    } catch (const CLI::ParseError& error) {
        command_ = TCommand::UsageError;
        std::string what = error.what();
        usageError_ = what.empty() ? std::string("The options cannot be read.") : what;
        return;
    }
    if (std::string leftOver = LeftOverError(parser.remaining()); !leftOver.empty()) {
        command_ = TCommand::UsageError;
        usageError_ = leftOver;
        return;
    }
    if (help) {
        command_ = TCommand::Help;
        return;
    }
    if (version) {
        command_ = TCommand::Version;
        return;
    }
    if (prefix->count() > 0 && prefix_.empty()) {
        command_ = TCommand::UsageError;
        usageError_ = "--prefix needs a folder.";
        return;
    }
    int commands = 0;
    for (const auto& [given, command] :
         {std::pair{list, TCommand::List}, std::pair{choose->count() > 0, TCommand::Choose},
          std::pair{launch, TCommand::Launch}, std::pair{prefixes, TCommand::Prefixes}}) {
        if (given) {
            command_ = command;
            ++commands;
        }
    }
    if (commands > 1) {
        command_ = TCommand::UsageError;
        usageError_ = "Give one of --list, --choose, --launch and --prefixes.";
    } else if (json_ && command_ != TCommand::List && command_ != TCommand::Prefixes) {
        command_ = TCommand::UsageError;
        usageError_ = "--json goes with --list or --prefixes.";
    }
}

CommandLine::~CommandLine() = default;

void CommandLine::ApplyPrefix() const {
    if (!prefix_.empty()) {
        std::error_code ec;
        fs::path dir(prefix_);
        fs::path absolute = fs::absolute(dir, ec);
        platform::wine::SetPrefixOverride((ec ? dir : absolute).lexically_normal());
    }
}

int CommandLine::Run() const {
    try {
        switch (command_) {
        case TCommand::Help:
            Out(parser_->help());
            return 0;
        case TCommand::Version:
            Out(std::string("vantorel ") + VersionText + "\n");
            return 0;
        case TCommand::UsageError:
            Err("vantorel: " + usageError_ + "\nTry 'vantorel --help' for more information.\n");
            return 2;
        case TCommand::List:
            return EndOfCommand(List());
        case TCommand::Choose:
            return EndOfCommand(Choose());
        case TCommand::Launch:
            return EndOfCommand(Launch());
        case TCommand::Prefixes:
            return Prefixes();
        case TCommand::Window:
            break;
        }
    } catch (const std::exception& error) {
        // The window shows these in its error box; here they end the command.
        Err(AnsiToUtf8(error.what()) + "\n");
        return 1;
    }
    return 2;
}

int CommandLine::List() const {
    LoadCatalogueForGame();
    std::vector<TListedServer> listed = ListServers();
    if (json_) {
        Json servers = Json::array();
        for (const TListedServer& entry : listed) {
            servers.push_back(Json{{"name", FromAnsi(entry.Name)},
                                   {"addresses", FromAnsi(entry.IPs)},
                                   {"current", entry.Current}});
        }
        PrintJson(Json{{"prefix", PrefixText()},
                       {"current", FromAnsi(ServerData.CurrentServer.view())},
                       {"servers", servers}});
        return 0;
    }
    for (const TListedServer& entry : listed) {
        Out((entry.Current ? "* " : "  ") + AnsiToUtf8(entry.Name) + "\t" + AnsiToUtf8(entry.IPs) +
            "\n");
    }
    return 0;
}

int CommandLine::Choose() const {
    LoadCatalogueForGame();
    std::vector<TListedServer> listed = ListServers();
    std::string wanted = platform::Utf8ToAnsi(name_);
    for (std::size_t k = 0; k < listed.size(); ++k) {
        if (listed[k].Name == wanted) {
            UseServer(static_cast<int>(k) + 1);
            Out("Current Server - " + AnsiToUtf8(ServerData.CurrentServer.view()) + "\n");
            return 0;
        }
    }
    std::string known;
    for (const TListedServer& entry : listed) {
        known += "  " + AnsiToUtf8(entry.Name) + "\n";
    }
    Err("There is no server named \"" + name_ + "\" in the catalogue of " + PrefixText() +
        (listed.empty() ? ", which is empty.\n" : ". Its servers are:\n" + known));
    return 1;
}

int CommandLine::Launch() const {
    LoadCatalogueForGame();
    EnsureCurrentServer();
    std::string status = "Current Server - " + AnsiToUtf8(ServerData.CurrentServer.view());
    LaunchGame([&status](const std::string& text) { status = AnsiToUtf8(text); });
    if (status == GameNotFoundText) {
        Err(status + "\n");
        return 1;
    }
    Out(status + "\n");
    return 0;
}

int CommandLine::Prefixes() const {
    auto places = platform::wine::DiscoveryPlaces::FromEnvironment();
    if (auto named = platform::wine::PrefixDir(); named && !prefix_.empty()) {
        places.Named.insert(places.Named.begin(), {"--prefix", *named});
    }
    Json array = Json::array();
    for (const auto& found : platform::wine::DiscoverPrefixes(places)) {
        StoredState state = found.Exists ? ReadStoredState(found.Path) : StoredState{};
        std::string sources;
        Json sourceArray = Json::array();
        for (const std::string& source : found.Sources) {
            sources += (sources.empty() ? "" : ", ") + source;
            sourceArray.push_back(source);
        }
        if (json_) {
            Json entry{{"sources", sourceArray},
                       {"wine", found.Wine},
                       {"path", found.Path.string()},
                       {"exists", found.Exists},
                       {"catalogue", state.Catalogue}};
            entry["current"] =
                state.Catalogue && state.Problem.empty() ? Json(state.Current) : Json(nullptr);
            if (!state.Problem.empty()) {
                entry["error"] = state.Problem;
            }
            array.push_back(entry);
            continue;
        }
        std::string what = !found.Exists            ? "no such folder"
                           : !state.Catalogue       ? "no catalogue"
                           : !state.Problem.empty() ? "catalogue unreadable: " + state.Problem
                                                    : "current: " + state.Current;
        Out(sources + "\t" + found.Wine + "\t" + found.Path.string() + "\t" + what + "\n");
    }
    if (json_) {
        PrintJson(array);
    }
    return 0;
}
