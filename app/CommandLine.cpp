// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"

#include "app/AnsiText.h"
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
#include "platform/wine/SetUpWatch.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

std::string Utf8(const QString& text) {
    return text.toStdString();
}

void PrintJson(const QJsonDocument& document) {
    Out(document.toJson(QJsonDocument::Indented).toStdString());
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

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

bool DisplayAvailable() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    const char* platforms = std::getenv("QT_QPA_PLATFORM");
    if (platforms == nullptr || *platforms == '\0') {
        return set("DISPLAY") || set("WAYLAND_DISPLAY");
    }
    // The platforms Qt is told to try, each with its options after a colon.
    for (const QString& entry : QString(platforms).split(';', Qt::SkipEmptyParts)) {
        QString name = entry.section(':', 0, 0).trimmed();
        if (name == "xcb") {
            if (set("DISPLAY")) {
                return true;
            }
        } else if (name.startsWith("wayland")) {
            if (set("WAYLAND_DISPLAY")) {
                return true;
            }
        } else {
            return true; // offscreen, vnc, eglfs...: nothing we can check from here
        }
    }
    return false;
}

CommandLine::CommandLine(const QStringList& arguments) {
    QCoreApplication::setApplicationName("vantorel");
    QCoreApplication::setApplicationVersion(VersionText);
    parser_.setApplicationDescription(
        "Picks the server Starcraft connects to, in a Wine prefix.\n"
        "Without a command it opens the window; every command works without a display.");
    const QCommandLineOption help = parser_.addHelpOption();
    const QCommandLineOption version = parser_.addVersionOption();
    const QCommandLineOption prefix(
        "prefix", "Works on the Wine prefix <dir> (ahead of WINEPREFIX, then ~/.wine).", "dir");
    const QCommandLineOption list(
        "list", "Prints the catalogue, one entry a line: '* ' before the current one, the name, "
                "a tab, the address list.");
    const QCommandLineOption choose(
        "choose", "Chooses the entry <name>, as ticking it in the window does.", "name");
    const QCommandLineOption launch("launch", "Starts Starcraft, as the Launch button does.");
    const QCommandLineOption prefixes(
        "prefixes", "Lists the Wine prefixes found (Lutris, Bottles, Steam, winetricks, "
                    "~/.wine) and the current server of each that holds a catalogue.");
    const QCommandLineOption json("json", "Prints --list or --prefixes as JSON.");
    parser_.addOptions({prefix, list, choose, launch, prefixes, json});

    if (!parser_.parse(arguments)) {
        command_ = TCommand::UsageError;
        usageError_ = parser_.errorText();
        return;
    }
    if (parser_.isSet(help) || parser_.isSet("help-all")) {
        command_ = TCommand::Help;
        return;
    }
    if (parser_.isSet(version)) {
        command_ = TCommand::Version;
        return;
    }
    if (!parser_.positionalArguments().isEmpty()) {
        command_ = TCommand::UsageError;
        usageError_ = "Unexpected argument '" + parser_.positionalArguments().first() + "'.";
        return;
    }
    if (parser_.values(prefix).size() > 1 || parser_.values(choose).size() > 1) {
        command_ = TCommand::UsageError;
        usageError_ = "--prefix and --choose are given once each.";
        return;
    }
    prefix_ = parser_.value(prefix);
    if (parser_.isSet(prefix) && prefix_.isEmpty()) {
        command_ = TCommand::UsageError;
        usageError_ = "--prefix needs a folder.";
        return;
    }
    name_ = parser_.value(choose);
    json_ = parser_.isSet(json);
    int commands = 0;
    for (const auto& [option, command] :
         {std::pair{list, TCommand::List}, std::pair{choose, TCommand::Choose},
          std::pair{launch, TCommand::Launch}, std::pair{prefixes, TCommand::Prefixes}}) {
        if (parser_.isSet(option)) {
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

void CommandLine::ApplyPrefix() const {
    if (!prefix_.isEmpty()) {
        std::error_code ec;
        fs::path dir(prefix_.toStdString());
        fs::path absolute = fs::absolute(dir, ec);
        platform::wine::SetPrefixOverride((ec ? dir : absolute).lexically_normal());
    }
}

int CommandLine::Run() const {
    // Making a prefix takes Wine a while and prints nothing: say so before it starts.
    platform::wine::ScopedSetUpWatcher settingUp(
        {[](const fs::path& prefix) {
             Err("Vantorel: the Wine prefix " + prefix.string() +
                 " does not exist yet; Wine is making it now, which usually takes 10 to 20 seconds "
                 "and 1.3 GB.\n");
         },
         {},
         {}});
    try {
        switch (command_) {
        case TCommand::Help:
            Out(Utf8(parser_.helpText()));
            return 0;
        case TCommand::Version:
            Out(std::string("vantorel ") + VersionText + "\n");
            return 0;
        case TCommand::UsageError:
            Err("vantorel: " + Utf8(usageError_) +
                "\nTry 'vantorel --help' for more information.\n");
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
        QJsonArray servers;
        for (const TListedServer& entry : listed) {
            servers.append(QJsonObject{{"name", FromAnsi(entry.Name)},
                                       {"addresses", FromAnsi(entry.IPs)},
                                       {"current", entry.Current}});
        }
        PrintJson(QJsonDocument(QJsonObject{{"prefix", QString::fromStdString(PrefixText())},
                                            {"current", FromAnsi(ServerData.CurrentServer.view())},
                                            {"servers", servers}}));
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
    std::string wanted = platform::Utf8ToAnsi(name_.toStdString());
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
    Err("There is no server named \"" + name_.toStdString() + "\" in the catalogue of " +
        PrefixText() + (listed.empty() ? ", which is empty.\n" : ". Its servers are:\n" + known));
    return 1;
}

int CommandLine::Launch() const {
    LoadCatalogueForGame();
    EnsureCurrentServer();
    std::string notFound;
    LaunchGame([&notFound](const std::string& text) { notFound = AnsiToUtf8(text); });
    if (!notFound.empty()) {
        Err(notFound + "\n");
        return 1;
    }
    std::string game = ServerData.GamePath.str();
    Out("Started " + (game.empty() ? std::string("Starcraft") : AnsiToUtf8(game)) +
        " in the Wine prefix " + PrefixText() + ", with the server " +
        AnsiToUtf8(ServerData.CurrentServer.view()) + ".\n");
    return 0;
}

int CommandLine::Prefixes() const {
    auto places = platform::wine::DiscoveryPlaces::FromEnvironment();
    if (auto named = platform::wine::PrefixDir(); named && !prefix_.isEmpty()) {
        places.Named.insert(places.Named.begin(), {"--prefix", *named});
    }
    QJsonArray array;
    const auto discovered = platform::wine::DiscoverPrefixes(places);
    if (discovered.empty()) {
        const std::string data = places.DataHome.string();
        const std::string home = places.Home.string();
        Err("No Wine prefix was found. Looked for " + home + "/.wine, WINEPREFIX (not set), " +
            "winetricks' prefixes in " + places.WinetricksPrefixes.string() +
            ", Lutris' games in " + (places.ConfigHome / "lutris").string() + " and " + data +
            "/lutris, Bottles' bottles in " + data +
            "/bottles/bottles, Steam's Proton prefixes in " + home + "/.local/share/Steam and " +
            home + "/.steam, and the Flatpak installs of Lutris, Bottles and Steam in " + home +
            "/.var/app.\n");
    }
    for (const auto& found : discovered) {
        StoredState state = found.Exists ? ReadStoredState(found.Path) : StoredState{};
        std::string sources;
        QJsonArray sourceArray;
        for (const std::string& source : found.Sources) {
            sources += (sources.empty() ? "" : ", ") + source;
            sourceArray.append(QString::fromStdString(source));
        }
        if (json_) {
            QJsonObject entry{{"sources", sourceArray},
                              {"wine", QString::fromStdString(found.Wine)},
                              {"path", QString::fromStdString(found.Path.string())},
                              {"exists", found.Exists},
                              {"catalogue", state.Catalogue}};
            entry["current"] = state.Catalogue && state.Problem.empty()
                                   ? QJsonValue(QString::fromStdString(state.Current))
                                   : QJsonValue();
            if (!state.Problem.empty()) {
                entry["error"] = QString::fromStdString(state.Problem);
            }
            array.append(entry);
            continue;
        }
        std::string what = !found.Exists            ? "no such folder"
                           : !state.Catalogue       ? "no catalogue"
                           : !state.Problem.empty() ? "catalogue unreadable: " + state.Problem
                                                    : "current: " + state.Current;
        Out(sources + "\t" + found.Wine + "\t" + found.Path.string() + "\t" + what + "\n");
    }
    if (json_) {
        PrintJson(QJsonDocument(array));
    }
    return 0;
}
