// SPDX-License-Identifier: MIT
// The command line's share on Linux: the Wine prefix it works on (--prefix, ahead of
// WINEPREFIX, then ~/.wine), the prefixes the managers know (--prefixes), and reading a
// prefix's catalogue without touching it.
#include "app/CommandLine.h"

#include "app/CataloguePeek.h"
#include "app/CommandOutput.h"
#include "app/JsonText.h"
#include "app/ShownText.h"
#include "catalog/Catalog.h"
#include "catalog/ServerData.h"
#include "gamelink/GameServerSetting.h"
#include "platform/Codepage.h"
#include "platform/PrefixDiscovery.h"
#include "platform/wine/Prefix.h"
#include "platform/wine/SetUpWatch.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The prefix as a path string, or empty when PrefixDir gives none; the messages and the place
// texts name the prefix this way.
std::string PrefixText() {
    auto dir = platform::wine::PrefixDir();
    return dir ? dir->string() : std::string();
}

// The current entry of a prefix's stored catalogue as the window would find it at start,
// read without touching the prefix: the record and the setting are only read, and with no
// data file bound the fall-back is not saved.
struct StoredState {
    // True when a record was found or could not be read; false when the prefix holds no record.
    bool Catalogue = false;
    // Set only when a record was read; empty otherwise.
    std::string Current; // UTF-8
    std::string Problem; // why the catalogue could not be read
};

// The game's stored setting, or an empty string when PeekStoredSetting finds none; PeekCatalogue
// matches the current entry against it.
std::string StoredSetting(const fs::path& prefix) {
    return platform::wine::PeekStoredSetting(prefix, GameSettingKey, GameSettingValue).value_or("");
}

// Three outcomes: a read error (Catalogue set and Problem holding its text), no record (all
// defaults), or a record, whose current entry is worked out as at start.
StoredState ReadStoredState(const fs::path& prefix) {
    StoredState state;
    auto record = platform::wine::PeekPrefixFile(prefix, ServerFilePath, ServerRecordSize);
    if (!record) {
        state.Catalogue = true;
        state.Problem = record.Error().Text();
        return state;
    }
    // The read worked but gave no record, so Catalogue stays false and Current stays empty.
    if (!*record) {
        return state;
    }
    state.Catalogue = true;
    PeekCatalogue(**record, StoredSetting(prefix));
    // EnsureCurrentServer is applied to the peeked globals before CurrentServer is read, as Launch
    // does before starting the game.
    EnsureCurrentServer();
    state.Current = platform::AnsiToUtf8(ServerData.CurrentServer.view());
    return state;
}

} // namespace

// The texts the shared code prints for this platform; the option names in them are the ones
// registered below and in the shared constructor.
const CommandLine::Texts CommandLine::texts_{
    "vantorel",
    "Picks the server Starcraft connects to, in a Wine prefix.\n"
    "Without a command it opens the window; every command works without a display.",
    "Give one of --list, --choose, --launch and --prefixes.",
    "--json goes with --list or --prefixes.",
    "--prefix and --choose are given once each.",
};

// On Linux each argv word is kept as its bytes, the program's name included.
std::vector<std::string> ArgumentsOf(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void CommandLine::AddPlaceOptions(CLI::App& parser) {
    // The Throw policy turns a second --prefix into an ArgumentMismatch, which the constructor
    // recognises through PlaceOptionRepeated.
    prefixOption_ =
        parser
            .add_option("--prefix", prefix_,
                        "Works on the Wine prefix <dir> (ahead of WINEPREFIX, then ~/.wine).")
            ->type_name("<dir>")
            ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
}

void CommandLine::AddPlatformCommands(CLI::App& parser) {
    parser.add_flag("--prefixes", prefixes_,
                    "Lists the Wine prefixes found (Lutris, Bottles, Steam, winetricks, ~/.wine) "
                    "and the current server of each that holds a catalogue.");
    // --json is only registered here; the shared constructor checks that it comes with --list or
    // --prefixes.
    parser.add_flag("--json", json_, "Prints --list or --prefixes as JSON.");
}

bool CommandLine::PlaceOptionRepeated() const {
    return prefixOption_->count() > 1;
}

std::string CommandLine::PlatformUsageError() const {
    // --prefix "" parses but names no folder; count() tells it apart from --prefix not given at
    // all.
    if (prefixOption_->count() > 0 && prefix_.empty()) {
        return "--prefix needs a folder.";
    }
    return {};
}

void CommandLine::ApplyPrefix() const {
    // Without --prefix no override is set.
    if (!prefix_.empty()) {
        std::error_code ec;
        fs::path dir(prefix_);
        fs::path absolute = fs::absolute(dir, ec);
        // The path is made absolute from the current directory and then normalised, e.g.
        // "./p/../w" from /home/u becomes /home/u/w; when absolute fails, the given path is
        // normalised as it is.
        platform::wine::SetPrefixOverride((ec ? dir : absolute).lexically_normal());
    }
}

std::string CommandLine::CataloguePlace() {
    return PrefixText();
}

std::optional<std::string> CommandLine::ListedPlace() {
    // Always holds a value, so --list --json always gets a "prefix" member, empty when no prefix
    // is known.
    return PrefixText();
}

std::string CommandLine::StartedWhere() {
    // The prefix path is raw bytes, so it is passed through Shown before it goes into the message.
    return " in the Wine prefix " + Shown(PrefixText());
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
    // RunCommand runs while the watcher is in scope, so any command that makes the prefix says so
    // on standard error first; only the first of the watcher's three callbacks is given.
    return RunCommand();
}

int CommandLine::List() const {
    // The prefix is checked before any read, so a missing or unset-up prefix fails with status 1
    // and advice rather than an empty list.
    auto prefix = platform::wine::PrefixDir();
    if (!prefix || !platform::wine::PrefixIsSetUp()) {
        // With no PrefixDir, PrefixText is empty as well, so that message names no path.
        Err("There is no Wine prefix at " + (prefix ? prefix->string() : PrefixText()) +
            " to list (" +
            (prefix ? "it has no system.reg" : "neither WINEPREFIX nor HOME names one") +
            "). Starting Vantorel once, or running wineboot, makes it.\n");
        return 1;
    }
    auto record = platform::wine::PeekPrefixFile(*prefix, ServerFilePath, ServerRecordSize);
    // A read error fails the command; a read that gives no record goes on to PrintList, which
    // lists what the first start would write.
    if (!record) {
        Err("Cannot open file " + std::string(ServerFilePath) + ": " + record.Error().Text() +
            "\n");
        return 1;
    }
    return PrintList(*record, StoredSetting(*prefix));
}

// Prints every discovered prefix with its sources, its Wine, its path and its current server, all
// read without changes; finding none is said but still returns 0.
int CommandLine::Prefixes() const {
    auto places = platform::wine::DiscoveryPlaces::FromEnvironment();
    // A prefix named with --prefix is put first in Named, labelled "--prefix", ahead of the places
    // found in the environment.
    if (auto named = platform::wine::PrefixDir(); named && !prefix_.empty()) {
        places.Named.insert(places.Named.begin(), {"--prefix", *named});
    }
    Json array = Json::array();
    const auto discovered = platform::wine::DiscoverPrefixes(places);
    // The message names every place searched; with --json an empty array is still printed after
    // it.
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
        // A folder that does not exist is not read, and its state stays all defaults.
        StoredState state = found.Exists ? ReadStoredState(found.Path) : StoredState{};
        std::string sources;
        Json sourceArray = Json::array();
        for (const std::string& source : found.Sources) {
            // Sources are joined with ", " for the text line and kept as an array for JSON.
            sources += (sources.empty() ? "" : ", ") + source;
            sourceArray.push_back(source);
        }
        if (json_) {
            Json entry{{"sources", sourceArray},
                       {"wine", found.Wine},
                       {"path", found.Path.string()},
                       {"exists", found.Exists},
                       {"catalogue", state.Catalogue}};
            // "current" is null unless a record was read without error, e.g. a prefix with no
            // record gives "catalogue": false and "current": null.
            entry["current"] =
                state.Catalogue && state.Problem.empty() ? Json(state.Current) : Json(nullptr);
            if (!state.Problem.empty()) {
                entry["error"] = state.Problem;
            }
            array.push_back(entry);
            // JSON entries are collected here and printed as one array after the loop.
            continue;
        }
        // Checked in order: the folder, the record, a read error, then the current entry.
        std::string what = !found.Exists            ? "no such folder"
                           : !state.Catalogue       ? "no catalogue"
                           : !state.Problem.empty() ? "catalogue unreadable: " + state.Problem
                                                    : "current: " + state.Current;
        // Each text line has four tab-separated fields, each passed through Shown.
        Out(Shown(sources) + "\t" + Shown(found.Wine) + "\t" + Shown(found.Path.string()) + "\t" +
            Shown(what) + "\n");
    }
    if (json_) {
        Out(IndentedJson(array));
    }
    return 0;
}
