// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"

#include "app/AnsiText.h"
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

void PrintJson(const QJsonDocument& document) {
    Out(document.toJson(QJsonDocument::Indented).toStdString());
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

namespace {

// The bytes given as --prefix's value: a path need not be text in any encoding.
std::optional<std::string> RawPrefix(const std::vector<std::string>& raw) {
    for (std::size_t i = 1; i < raw.size(); ++i) {
        const std::string& argument = raw[i];
        if (argument == "--") {
            break;
        }
        if (argument == "--choose") {
            ++i; // its value, whatever it looks like
        } else if (argument == "--prefix" && i + 1 < raw.size()) {
            return raw[i + 1];
        } else if (argument.starts_with("--prefix=")) {
            return argument.substr(9);
        }
    }
    return std::nullopt;
}

} // namespace

CommandLine::CommandLine(const QStringList& arguments,
                         const std::vector<std::string>& rawArguments) {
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
        "choose",
        "Chooses the entry <name>, as ticking it in the window does. A name that differs only "
        "in letter case chooses the one entry it matches.",
        "name");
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
    prefix_ = RawPrefix(rawArguments).value_or(parser_.value(prefix).toStdString());
    if (parser_.isSet(prefix) && prefix_.empty()) {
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
        Out((entry.Current ? "* " : "  ") + ShownAnsi(entry.Name) + "\t" + ShownAnsi(entry.IPs) +
            "\n");
    }
    return 0;
}

int CommandLine::Choose() const {
    LoadCatalogueForGame();
    std::vector<TListedServer> listed = ListServers();
    // The name as the catalogue would store it, exactly; one it cannot hold names no entry.
    std::optional<std::string> wanted = platform::Utf8ToAnsiExact(name_.toStdString());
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
        Err("The name \"" + Shown(name_.toStdString()) + "\" matches more than one server of " +
            PrefixText() + " but for letter case; give one exactly:\n" + matches);
        return 1;
    }
    Err("There is no server named \"" + Shown(name_.toStdString()) + "\" in the catalogue of " +
        PrefixText() + (listed.empty() ? ", which is empty.\n" : ". Its servers are:\n" + known));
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
    QJsonArray array;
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
        Out(Shown(sources) + "\t" + Shown(found.Wine) + "\t" + Shown(found.Path.string()) + "\t" +
            Shown(what) + "\n");
    }
    if (json_) {
        PrintJson(QJsonDocument(array));
    }
    return 0;
}
