// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"

#include "app/AnsiText.h"
#include "app/CataloguePeek.h"
#include "app/CommandOutput.h"
#include "app/JsonText.h"
#include "app/ShownText.h"
#include "app/Version.h"
#include "catalog/Catalog.h"
#include "catalog/ServerData.h"
#include "gamelink/GameLocator.h"
#include "gamelink/ServerChoice.h"
#include "platform/Codepage.h"
#include "platform/Exception.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// A save that failed during the command is an error of the command, as the window tells it
// once the command is done; its reason is on standard error already.
int EndOfCommand(int status) {
    // TakeSaveFailure is asked once, after the command has run: a failed save turns a 0 into 1,
    // and a status that is already 1 stays 1.
    return TakeSaveFailure() ? 1 : status;
}

// What the parser made of the words after the options it knows: an unknown option, or the
// first word that is no option at all (everything after "--" is such a word).
std::string LeftOverError(const std::vector<std::string>& leftOver) {
    // Walks the unparsed words in order and reports only the first wrong one; a word before the
    // first "--" may be an option, and every word after it counts as an argument.
    bool optionsEnded = false;
    for (const std::string& word : leftOver) {
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is an argument: only a word longer than one character that starts with '-' is
        // read as an option.
        if (!optionsEnded && word.size() > 1 && word[0] == '-') {
            // The leading dashes are dropped and any "=value" is cut, so "--lst=3" gives name
            // "lst=3" and then the message names 'lst'.
            std::string name = word.substr(word.find_first_not_of('-'));
            return "Unknown option '" + name.substr(0, name.find('=')) + "'.";
        }
        return "Unexpected argument '" + word + "'.";
    }
    // Empty when there were no left-over words or all of them were a lone "--".
    return {};
}

} // namespace

// Every way out of this constructor leaves command_ decided: Window when no command was given,
// otherwise the command, or UsageError with its text in usageError_.
CommandLine::CommandLine(const std::vector<std::string>& arguments)
    : parser_(std::make_unique<CLI::App>(texts_.About, texts_.Program)) {
    CLI::App& parser = *parser_;
    // Help and version are options like the others, so that a wrong word wins over them.
    parser.set_help_flag();
    // Unknown words stay in remaining() instead of failing the parse, so LeftOverError can name
    // them in its own words.
    parser.allow_extras();
    bool help = false;
    bool version = false;
    bool list = false;
    bool launch = false;
    // With the built-in help flag removed, help is a plain flag that is looked at only after the
    // parse and the left-over check have passed.
    parser.add_flag("-h,-?,--help,--help-all", help, "Displays help on commandline options.");
    parser.add_flag("-v,--version", version, "Displays version information.");
    AddPlaceOptions(parser);
    parser.add_flag("--list", list,
                    "Prints the catalogue, one entry a line: '* ' before the current one, the "
                    "name, a tab, the address list.");
    // The Throw policy makes a second --choose an ArgumentMismatch, which the handler below
    // reports with the GivenOnce text.
    CLI::Option* choose =
        parser
            .add_option("--choose", name_,
                        "Chooses the entry <name>, as ticking it in the window does. A name that "
                        "differs only in letter case chooses the one entry it matches.")
            ->type_name("<name>")
            ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    parser.add_flag("--launch", launch, "Starts Starcraft, as the Launch button does.");
    AddPlatformCommands(parser);

    // CLI11 wants the words after the program's name, last first.
    std::vector<std::string> words(arguments.rbegin(), arguments.rend());
    // After the reversal the program's name is the last element; an empty argument list parses no
    // words at all.
    if (!words.empty()) {
        words.pop_back();
    }
    try {
        parser.parse(words);
    } catch (const CLI::ArgumentMismatch& error) {
        command_ = TCommand::UsageError;
        // A repeated --prefix or --choose and an option with no value both raise ArgumentMismatch,
        // and the option counts tell the two cases apart.
        if (PlaceOptionRepeated() || choose->count() > 1) {
            usageError_ = texts_.GivenOnce;
        } else {
            std::string what = error.what();
            // The part of the message before its first ':' is taken as the option's name; a
            // message without ':' is used whole.
            usageError_ = "Missing value after '" + what.substr(0, what.find(':')) + "'.";
        }
        return;
    } catch (const CLI::ConversionError& error) {
        // "--list=x": a value given to an option that takes none.
        command_ = TCommand::UsageError;
        std::string what = error.what();
        // The option is taken from the first "--" to the next space, or to the end when no space
        // follows; a message without "--" is used whole.
        std::size_t at = what.find("--");
        std::string name =
            at == std::string::npos ? what : what.substr(at, what.find(' ', at) - at);
        usageError_ = "Unexpected value after '" + name + "'.";
        return;
    } catch (const CLI::ParseError& error) {
        command_ = TCommand::UsageError;
        std::string what = error.what();
        // Any other parse failure keeps the parser's own message, with a fixed text in its place
        // when that message is empty.
        usageError_ = what.empty() ? std::string("The options cannot be read.") : what;
        return;
    }
    // Left-over words are checked before help and version, so "--help bogus" is a usage error and
    // not help.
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
    // The platform's checks run after help and version, so those two win over a wrong platform
    // option.
    if (std::string platformError = PlatformUsageError(); !platformError.empty()) {
        command_ = TCommand::UsageError;
        usageError_ = platformError;
        return;
    }
    // command_ ends as the last command flag found; with none it stays Window, and two or more are
    // overwritten below by the OneCommand error.
    int commands = 0;
    for (const auto& [given, command] :
         {std::pair{list, TCommand::List}, std::pair{choose->count() > 0, TCommand::Choose},
          std::pair{launch, TCommand::Launch}, std::pair{prefixes_, TCommand::Prefixes}}) {
        if (given) {
            command_ = command;
            ++commands;
        }
    }
    if (commands > 1) {
        command_ = TCommand::UsageError;
        usageError_ = texts_.OneCommand;
    } else if (json_ && command_ != TCommand::List && command_ != TCommand::Prefixes) {
        command_ = TCommand::UsageError;
        usageError_ = texts_.JsonGoesWith;
    }
}

CommandLine::~CommandLine() = default;

// Dispatches on command_ as the constructor left it; Window is no command here and falls out of
// the switch to status 2.
int CommandLine::RunCommand() const {
    try {
        switch (command_) {
        case TCommand::Help:
            Out(parser_->help());
            return 0;
        case TCommand::Version:
            Out(std::string(texts_.Program) + " " + VersionText + "\n");
            return 0;
        case TCommand::UsageError:
            Err(std::string(texts_.Program) + ": " + usageError_ + "\nTry '" + texts_.Program +
                " --help' for more information.\n");
            return 2;
        case TCommand::List:
            return EndOfCommand(List());
        case TCommand::Choose:
            // List, Choose and Launch can save the catalogue, so their status passes through
            // EndOfCommand; Prefixes' status is returned as it is.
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
            // The message is written only when AlreadySaid says it still needs saying; the status
            // is 1 either way.
            Err(std::string(error.what()) + "\n");
        }
        return 1;
    }
    // Reached only for Window, which this runner does not handle, so it is treated as a usage
    // status.
    return 2;
}

// Lists the catalogue made from the stored record and setting: as one JSON document written at the
// end, or as one text line per entry.
int CommandLine::PrintList(const std::optional<std::string>& record,
                           const std::string& setting) const {
    // PeekCatalogue replaces the global ServerFile and ServerData, so the listing and the
    // "current" member below both come from this record alone.
    PeekCatalogue(record, setting);
    std::vector<TListedServer> listed = ListServers();
    if (json_) {
        Json servers = Json::array();
        for (const TListedServer& entry : listed) {
            servers.push_back(Json{{"name", FromAnsi(entry.Name)},
                                   {"addresses", FromAnsi(entry.IPs)},
                                   {"current", entry.Current}});
        }
        // Names and addresses are stored as Windows-1252 bytes and turned into UTF-8 for JSON; the
        // top-level "current" is the stored current name.
        Json document{{"current", FromAnsi(ServerData.CurrentServer.view())}, {"servers", servers}};
        // A "prefix" member is added only when ListedPlace gives a value; CommandLinePrefix.cpp's
        // version always gives one, empty when no prefix is known.
        if (std::optional<std::string> place = ListedPlace()) {
            document["prefix"] = *place;
        }
        Out(IndentedJson(document));
        return 0;
    }
    for (const TListedServer& entry : listed) {
        // Each line is "* " or two spaces, then the name, a tab and the address list, each passed
        // through ShownAnsi.
        Out((entry.Current ? "* " : "  ") + ShownAnsi(entry.Name) + "\t" + ShownAnsi(entry.IPs) +
            "\n");
    }
    return 0;
}

// Loads the game's catalogue and picks one entry: an exact byte match wins at once, else a single
// match that differs only in case; none or several fail with status 1.
int CommandLine::Choose() const {
    LoadCatalogueForGame();
    std::vector<TListedServer> listed = ListServers();
    // The name as the catalogue would store it, exactly; one it cannot hold names no entry.
    std::optional<std::string> wanted = platform::Utf8ToAnsiExact(name_);
    std::vector<int> sameButCase;
    for (std::size_t k = 0; wanted && k < listed.size(); ++k) {
        if (listed[k].Name == *wanted) {
            // An exact match throws away any case-only matches found before it and stops the
            // search, so "Foo" picks "Foo" even with "FOO" earlier in the list.
            sameButCase = {static_cast<int>(k)};
            break;
        }
        // Both names go through UTF-16 and FoldCase, so letters beyond ASCII also compare without
        // case.
        if (platform::FoldCase(platform::AnsiToUtf16(listed[k].Name)) ==
            platform::FoldCase(platform::AnsiToUtf16(*wanted))) {
            sameButCase.push_back(static_cast<int>(k));
        }
    }
    if (sameButCase.size() == 1) {
        // UseServer takes the list index plus one, as the window's handlers pass it too.
        UseServer(sameButCase.front() + 1);
        Out("Current Server - " + ShownAnsi(ServerData.CurrentServer.view()) + "\n");
        return 0;
    }
    // known is only used in the message for a name that matches nothing.
    std::string known;
    for (const TListedServer& entry : listed) {
        known += "  " + ShownAnsi(entry.Name) + "\n";
    }
    if (sameButCase.size() > 1) {
        std::string matches;
        for (int k : sameButCase) {
            matches += "  " + ShownAnsi(listed[static_cast<std::size_t>(k)].Name) + "\n";
        }
        Err("The name \"" + Shown(name_) + "\" matches more than one server of " +
            CataloguePlace() + " but for letter case; give one exactly:\n" + matches);
        return 1;
    }
    // An empty catalogue is said to be empty instead of being listed with no entries.
    Err("There is no server named \"" + Shown(name_) + "\" in the catalogue of " +
        CataloguePlace() +
        (listed.empty() ? ", which is empty.\n" : ". Its servers are:\n" + known));
    return 1;
}

// Loads the catalogue, makes sure there is a current entry, then starts the game; a text
// LaunchGame gives through its callback is taken as the failure.
int CommandLine::Launch() const {
    LoadCatalogueForGame();
    EnsureCurrentServer();
    std::string notFound;
    // The callback keeps the last text it was given, and success is judged afterwards by whether
    // notFound is still empty.
    LaunchGame([&notFound](const std::string& text) { notFound = ShownAnsi(text); });
    if (!notFound.empty()) {
        Err(notFound + "\n");
        return 1;
    }
    // GamePath is read after LaunchGame, so the message names the path as it stands then; an empty
    // path falls back to a fixed name.
    std::string game = ServerData.GamePath.str();
    Out("Started " + (game.empty() ? std::string("Starcraft") : ShownAnsi(game)) + StartedWhere() +
        ", with the server " + ShownAnsi(ServerData.CurrentServer.view()) + ".\n");
    return 0;
}
