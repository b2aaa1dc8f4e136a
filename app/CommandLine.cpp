// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"

#include "app/AnsiText.h"
#include "app/JsonText.h"
#include "app/Version.h"
#include "catalog/Catalog.h"
#include "catalog/DefaultServers.h"
#include "catalog/ServerData.h"
#include "gamelink/GameLocator.h"
#include "gamelink/GameServerSetting.h"
#include "gamelink/ServerChoice.h"
#include "platform/Codepage.h"
#include "platform/Exception.h"
#include "platform/PrefixDiscovery.h"
#include "platform/wine/Prefix.h"
#include "platform/wine/SetUpWatch.h"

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

// A text of the catalogue or of another program's files as plain output shows it: control
// characters escaped, so that one entry is always one line and nothing reaches the
// terminal as a command.
std::string Shown(std::string_view utf8) {
    static const char* hex = "0123456789abcdef";
    std::string shown;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c == '\t') {
            shown += "\\t";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            shown += std::string("\\x") + hex[c >> 4] + hex[c & 15];
        } else if (c == 0xc2 && i + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9f) {
            auto code = static_cast<unsigned char>(utf8[++i]); // U+0080 to U+009F
            shown += std::string("\\u00") + hex[code >> 4] + hex[code & 15];
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

std::string ShownAnsi(std::string_view ansi) {
    return Shown(AnsiToUtf8(ansi));
}

void PrintJson(const Json& document) {
    Out(IndentedJson(document));
}

std::string PrefixText() {
    auto dir = platform::wine::PrefixDir();
    return dir ? dir->string() : std::string();
}

// A save that failed during the command is an error of the command, as the window tells it
// once the command is done; its reason is on standard error already.
int EndOfCommand(int status) {
    return TakeSaveFailure() ? 1 : status;
}

// The current entry of a prefix's stored catalogue as the window would find it at start,
// read without touching the prefix: the record and the setting are only read, and with no
// data file bound the fall-back is not saved.
struct StoredState {
    bool Catalogue = false;
    std::string Current; // UTF-8
    std::string Problem; // why the catalogue could not be read
};

// The record as stored (none: what the first start would write), its current entry found as
// at start, with no data file bound: nothing is saved.
void PeekCatalogue(const fs::path& prefix, const std::optional<std::string>& record) {
    ServerFile = TServerFile{};
    ServerData = TServerData{};
    if (record) {
        std::memcpy(&ServerData, record->data(), std::min(record->size(), ServerRecordSize));
    } else {
        SetDefaultServers();
    }
    MatchCurrentServer(
        platform::wine::PeekStoredSetting(prefix, GameSettingKey, GameSettingValue).value_or(""));
}

StoredState ReadStoredState(const fs::path& prefix) {
    StoredState state;
    auto record = platform::wine::PeekPrefixFile(prefix, ServerFilePath, ServerRecordSize);
    if (!record) {
        state.Catalogue = true;
        state.Problem = record.Error().Text();
        return state;
    }
    if (!*record) {
        return state;
    }
    state.Catalogue = true;
    PeekCatalogue(prefix, **record);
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
                        "Chooses the entry <name>, as ticking it in the window does. A name that "
                        "differs only in letter case chooses the one entry it matches.")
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
    // Making a prefix takes Wine a while and prints nothing: say so before it starts.
    platform::wine::ScopedSetUpWatcher settingUp(
        {[](const fs::path& prefix) {
             Err("Vantorel: the Wine prefix " + Shown(prefix.string()) +
                 " does not exist yet; Wine is making it now, which usually takes 10 to 20 seconds "
                 "and 1.3 GB.\n");
         },
         {},
         {}});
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
        // The window shows these in its error box; here they end the command, said once.
        if (!platform::AlreadySaid(error.what())) {
            Err(std::string(error.what()) + "\n");
        }
        return 1;
    }
    return 2;
}

int CommandLine::List() const {
    auto prefix = platform::wine::PrefixDir();
    if (!prefix || !platform::wine::PrefixIsSetUp()) {
        Err("There is no Wine prefix at " + (prefix ? prefix->string() : PrefixText()) +
            " to list (" +
            (prefix ? "it has no system.reg" : "neither WINEPREFIX nor HOME names one") +
            "). Starting Vantorel once, or running wineboot, makes it.\n");
        return 1;
    }
    auto record = platform::wine::PeekPrefixFile(*prefix, ServerFilePath, ServerRecordSize);
    if (!record) {
        Err("Cannot open file " + std::string(ServerFilePath) + ": " + record.Error().Text() +
            "\n");
        return 1;
    }
    PeekCatalogue(*prefix, *record);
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
        Out((entry.Current ? "* " : "  ") + ShownAnsi(entry.Name) + "\t" + ShownAnsi(entry.IPs) +
            "\n");
    }
    return 0;
}

int CommandLine::Choose() const {
    LoadCatalogueForGame();
    std::vector<TListedServer> listed = ListServers();
    // The name as the catalogue would store it, exactly; one it cannot hold names no entry.
    std::optional<std::string> wanted = platform::Utf8ToAnsiExact(name_);
    std::vector<int> sameButCase;
    for (std::size_t k = 0; wanted && k < listed.size(); ++k) {
        if (listed[k].Name == *wanted) {
            sameButCase = {static_cast<int>(k)};
            break;
        }
        if (platform::FoldCase(platform::AnsiToUtf16(listed[k].Name)) ==
            platform::FoldCase(platform::AnsiToUtf16(*wanted))) {
            sameButCase.push_back(static_cast<int>(k));
        }
    }
    if (sameButCase.size() == 1) {
        UseServer(sameButCase.front() + 1);
        Out("Current Server - " + ShownAnsi(ServerData.CurrentServer.view()) + "\n");
        return 0;
    }
    std::string known;
    for (const TListedServer& entry : listed) {
        known += "  " + ShownAnsi(entry.Name) + "\n";
    }
    if (sameButCase.size() > 1) {
        std::string matches;
        for (int k : sameButCase) {
            matches += "  " + ShownAnsi(listed[static_cast<std::size_t>(k)].Name) + "\n";
        }
        Err("The name \"" + Shown(name_) + "\" matches more than one server of " + PrefixText() +
            " but for letter case; give one exactly:\n" + matches);
        return 1;
    }
    Err("There is no server named \"" + Shown(name_) + "\" in the catalogue of " + PrefixText() +
        (listed.empty() ? ", which is empty.\n" : ". Its servers are:\n" + known));
    return 1;
}

int CommandLine::Launch() const {
    LoadCatalogueForGame();
    EnsureCurrentServer();
    std::string notFound;
    LaunchGame([&notFound](const std::string& text) { notFound = ShownAnsi(text); });
    if (!notFound.empty()) {
        Err(notFound + "\n");
        return 1;
    }
    std::string game = ServerData.GamePath.str();
    Out("Started " + (game.empty() ? std::string("Starcraft") : ShownAnsi(game)) +
        " in the Wine prefix " + Shown(PrefixText()) + ", with the server " +
        ShownAnsi(ServerData.CurrentServer.view()) + ".\n");
    return 0;
}

int CommandLine::Prefixes() const {
    auto places = platform::wine::DiscoveryPlaces::FromEnvironment();
    if (auto named = platform::wine::PrefixDir(); named && !prefix_.empty()) {
        places.Named.insert(places.Named.begin(), {"--prefix", *named});
    }
    Json array = Json::array();
    const auto discovered = platform::wine::DiscoverPrefixes(places);
    if (discovered.empty()) {
        const std::string data = Shown(places.DataHome.string());
        const std::string home = Shown(places.Home.string());
        Err("No Wine prefix was found. Looked for " + home + "/.wine, WINEPREFIX (not set), " +
            "winetricks' prefixes in " + Shown(places.WinetricksPrefixes.string()) +
            ", Lutris' games in " + Shown((places.ConfigHome / "lutris").string()) + " and " +
            data + "/lutris, Bottles' bottles in " + data +
            "/bottles/bottles, Steam's Proton prefixes in " + home + "/.local/share/Steam and " +
            home + "/.steam, and the Flatpak installs of Lutris, Bottles and Steam in " + home +
            "/.var/app.\n");
    }
    for (const auto& found : discovered) {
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
        Out(Shown(sources) + "\t" + Shown(found.Wine) + "\t" + Shown(found.Path.string()) + "\t" +
            Shown(what) + "\n");
    }
    if (json_) {
        PrintJson(array);
    }
    return 0;
}
