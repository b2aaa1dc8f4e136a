// SPDX-License-Identifier: MIT
// The built program run as a player's script or launcher runs it: a separate process, with
// no display for every command but the window.
#include "app/CommandLine.h"
#include "MainFormFixture.h"
#include "catalog/DefaultServers.h"
#include "catalog/ServerData.h"
#include "platform/Codepage.h"
#include "platform/Process.h"
#include "platform/ui/Application.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/fs.h>
#include <map>
#include <optional>
#include <regex>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testing_support::MainFormFixture;
using testing_support::ReadFile;
using testing_support::SystemRegText;
using testing_support::TempPrefix;
using testing_support::WriteScript;

// Creates the missing parent folders first. The qualified call reaches the shared helper; an
// unqualified call here would resolve to this function and recurse.
void WriteFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    testing_support::WriteFile(path, content);
}

// Status stays -1 when the program could not be run or waited for, so that case never equals a
// real exit status.
struct Ran {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Sets or removes environment variables for a scope.
class ScopedEnv {
public:
    // Records each variable's earlier value, or its absence, before changing it, so the destructor
    // can put back exactly what was there, including unset.
    ScopedEnv(std::initializer_list<std::pair<const char*, std::optional<std::string>>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name,
                                old != nullptr ? std::optional<std::string>(old) : std::nullopt);
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }
    // Restores every saved variable. An absent one is unset again rather than set to an empty
    // text.
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    // Copying is deleted so that no two objects restore the same variables twice.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// mkdtemp replaces the XXXXXX in place, so the pattern itself becomes the created folder's name.
// Callers remove the folder themselves.
fs::path TempDir() {
    std::string pattern = (fs::temp_directory_path() / "vantorel-cli-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
}

// Runs the program with no display and no Qt platform chosen.
Ran Vantorel(const std::vector<std::string>& arguments) {
    // The variables are cleared in this process for the child to inherit them. They come back when
    // this function returns, which is after RunAndWait has waited for the child.
    ScopedEnv noDisplay{{"QT_QPA_PLATFORM", std::nullopt},
                        {"DISPLAY", std::nullopt},
                        {"WAYLAND_DISPLAY", std::nullopt}};
    // Standard output and error go to files in a fresh folder. They are read back in full before
    // the folder is removed, so nothing is left between calls.
    fs::path output = TempDir();
    platform::ProcessOptions options;
    options.Argv = {VANTOREL_BINARY};
    options.Argv.insert(options.Argv.end(), arguments.begin(), arguments.end());
    options.StdoutFile = output / "out";
    options.StderrFile = output / "err";
    auto status = platform::RunAndWait(options);
    // A failed run gives -1 as its status, while its two texts are still read.
    Ran ran{status ? *status : -1, ReadFile(output / "out"), ReadFile(output / "err")};
    fs::remove_all(output);
    return ran;
}

// A folder laid out as a prefix Wine has set up.
void MakePrefix(const fs::path& dir) {
    // Only what the program looks at is made: a 64-bit system.reg, drive_c/windows, and
    // dosdevices/c: as a relative link to ../drive_c.
    WriteFile(dir / "system.reg", SystemRegText("win64"));
    fs::create_directories(dir / "drive_c" / "windows");
    fs::create_directories(dir / "dosdevices");
    fs::create_directory_symlink("../drive_c", dir / "dosdevices" / "c:");
}

// system.reg with the key's change times taken out, which differ from run to run.
std::string WithoutTimes(const std::string& text) {
    // A key header such as "[Software\\X] 1" becomes "[Software\\X]". Only a number at the end of
    // a bracketed line is dropped.
    static const std::regex keyTime(R"(^(\[[^\n]*\]) \d+$)", std::regex::multiline);
    // A line like "#time=1a2b" becomes "#time", so two saves made at different moments compare
    // equal.
    static const std::regex time(R"(^#time=[0-9a-f]+$)", std::regex::multiline);
    return std::regex_replace(std::regex_replace(text, keyTime, "$1"), time, "#time");
}

// Copies at most sizeof(TServerData) bytes. A shorter file leaves the rest of the zeroed record as
// zero, and a longer one is cut off.
TServerData Record(const fs::path& file) {
    std::string bytes = ReadFile(file);
    TServerData record{};
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    return record;
}

// Writes the record's raw bytes, sizeof(TServerData) of them, which is the form Record reads back.
void WriteRecord(const fs::path& file, const TServerData& record) {
    WriteFile(file, std::string(reinterpret_cast<const char*>(&record), sizeof record));
}

// The expected --list output for a prefix with no catalogue: "* " marks the checked entry, "  "
// the others, and a tab separates the name from its addresses.
const std::string kFactoryList = std::string("* Battle.net (Default)\t") + defaults::BattleNetIPs +
                                 "\n  GamePulse\t203.0.113.12\n  GX\t100.100.100.100\n"
                                 "  X-Force\tx-force.server.example\n";

// A catalogue whose current entry is no longer listed, with a name outside ASCII.
void StaleCatalogue(const TempPrefix& prefix) {
    // Slot 0 is left empty. The listed entries start at slot 1, as the loop in the list test
    // shows.
    TServerData record{};
    // No slot holds "Gone", so the list must fall back to ticking its first entry.
    record.CurrentServer = "Gone";
    record.ServerNames[1] = "GX";
    record.ServerIPs[1] = "100.100.100.100";
    // The name is stored as the single byte of the code page, and the output must show it as UTF-8
    // "Caf\xc3\xa9".
    record.ServerNames[2] = "Caf\xe9";
    record.ServerIPs[2] = "10.0.0.1;10.0.0.2";
    WriteRecord(prefix.DataFile(), record);
}

// Puts GX's address into the game's Server List value, under the 32-bit view of HKEY_LOCAL_MACHINE
// in system.reg.
void SettingGX(const TempPrefix& prefix) {
    WriteFile(prefix.SystemReg(),
              SystemRegText("win64", "[Software\\\\Wow6432Node\\\\Battle.net\\\\Configuration] 1\n"
                                     "\"Server List\"=\"100.100.100.100\"\n"));
}

// One starting state: its name for the test, how to set up the prefix, and the exact --list text
// expected.
struct StartCase {
    const char* what;
    std::function<void(const TempPrefix&)> setUp;
    std::string list;
};

// Lets gtest print a case by its name alone rather than by its bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.what;
}

// The fixture gives each case its own prefix, and a window that can then be started on the files
// the command left.
class ListTest : public ::testing::TestWithParam<StartCase>, public MainFormFixture {};

// Checks the command's output, then checks that the window opened afterwards shows the same names,
// marks and addresses.
TEST_P(ListTest, PrintsTheWindowsListWithItsCheckMark) {
    GetParam().setUp(Prefix());
    Ran ran = Vantorel({"--list"});
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(ran.Out, GetParam().list);
    EXPECT_EQ(ran.Err, "");

    // The window, started on what the command left, shows the same.
    Start();
    std::string shown;
    // Rebuilds the --list text from the window's list box, so the two results can be compared as
    // one string.
    for (int k = 0; k < Form().ServerList->Count(); ++k) {
        shown += Form().ServerList->Checked(k) ? "* " : "  ";
        shown += Form().ServerList->ItemText(k) + "\t";
        // List row k shows record slot k+1, since slot 0 is never listed.
        shown += platform::AnsiToUtf8(OnDisk().ServerIPs[k + 1].view()) + "\n";
    }
    EXPECT_EQ(shown, GetParam().list);
    EXPECT_TRUE(Errors.empty());
}

// On a first run, the factory list ticks the first entry. The game's setting moves the tick to GX.
// A stale current entry falls back to the first remaining entry.
INSTANTIATE_TEST_SUITE_P(
    Starts, ListTest,
    ::testing::Values(
        StartCase{"FirstRun", [](const TempPrefix&) {}, kFactoryList},
        StartCase{"TheGamesSettingPicks", [](const TempPrefix& p) { SettingGX(p); },
                  std::regex_replace(std::regex_replace(kFactoryList, std::regex(R"(\* Battle)"),
                                                        "  Battle"),
                                     std::regex("  GX"), "* GX")},
        StartCase{"FallBackTicksTheFirst", [](const TempPrefix& p) { StaleCatalogue(p); },
                  "* GX\t100.100.100.100\n  Caf\xc3\xa9\t10.0.0.1;10.0.0.2\n"}),
    [](const auto& param) { return std::string(param.param.what); });

// A name to choose from a given starting state, typed as a user would type it on the command line.
struct ChooseCase {
    const char* what;
    std::function<void(const TempPrefix&)> setUp;
    std::string name; // UTF-8, as typed
};

void PrintTo(const ChooseCase& c, std::ostream* os) {
    *os << c.what;
}

class ChooseTest : public ::testing::TestWithParam<ChooseCase> {};

// The command and the window each make the same choice in separate prefixes. Both must leave
// byte-equal data files and registries, apart from the change times.
TEST_P(ChooseTest, ChangesTheFilesExactlyAsTheWindowDoes) {
    std::string cliRecord;
    std::string cliRegistry;
    {
        TempPrefix prefix;
        GetParam().setUp(prefix);
        Ran ran = Vantorel({"--choose", GetParam().name});
        EXPECT_EQ(ran.Status, 0) << ran.Err;
        EXPECT_EQ(ran.Out, "Current Server - " + GetParam().name + "\n");
        cliRecord = ReadFile(prefix.DataFile());
        cliRegistry = WithoutTimes(ReadFile(prefix.SystemReg()));
    }
    MainFormFixture window;
    GetParam().setUp(window.Prefix());
    window.Start();
    int index = -1;
    for (int k = 0; k < window.Form().ServerList->Count(); ++k) {
        // There is no break, so the last matching row is taken. The chosen names are unique in
        // these cases.
        if (window.Form().ServerList->ItemText(k) == GetParam().name) {
            index = k;
        }
    }
    // Stops the test if the name is not listed, since clicking index -1 would mean nothing.
    ASSERT_GE(index, 0);
    window.ClickCheckBox(index);
    EXPECT_TRUE(window.Errors.empty());
    EXPECT_EQ(ReadFile(window.Prefix().DataFile()), cliRecord);
    EXPECT_EQ(WithoutTimes(ReadFile(window.Prefix().SystemReg())), cliRegistry);
    // Makes sure the registry really gained the setting, so the equality above cannot pass on two
    // untouched files.
    EXPECT_NE(cliRegistry.find("\"Server List\"="), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ChooseTest,
    ::testing::Values(ChooseCase{"FirstRun", [](const TempPrefix&) {}, "X-Force"},
                      ChooseCase{"FromTheGamesSetting", [](const TempPrefix& p) { SettingGX(p); },
                                 "GamePulse"},
                      ChooseCase{"StaleCatalogueAndANameOutsideAscii",
                                 [](const TempPrefix& p) { StaleCatalogue(p); }, "Caf\xc3\xa9"}),
    [](const auto& param) { return std::string(param.param.what); });

// Names that tell the exact match from a look-alike, a letter case and a best fit.
void NamesThatLookAlike(const TempPrefix& prefix) {
    TServerData record{};
    record.CurrentServer = "GX";
    const char* names[] = {"GX", "?", "Dup", "dup", "A"};
    for (int slot = 1; slot <= 5; ++slot) {
        record.ServerNames[slot] = names[slot - 1];
        record.ServerIPs[slot] = "10.0.0." + std::to_string(slot);
    }
    WriteRecord(prefix.DataFile(), record);
}

TEST(CommandLineTest, ANameChoosesOnlyTheEntryItNamesAndANameOfNoEntryChangesNothing) {
    // "dup" matches exactly even though "Dup" differs only in case. "gx" has only a
    // case-insensitive match. The non-ASCII and invalid texts must not fall to a look-alike such
    // as 'A', '?' or 'G'. "DUP" matches two entries in the same way and is refused.
    struct Case {
        std::string typed; // UTF-8
        std::string chosen;
        std::string said;
    } cases[] = {
        {"dup", "dup", ""},
        {"gx", "GX", ""},            // the one entry that differs only in letter case
        {"\xc4\x80", "", "no"},      // U+0100, best fit 'A'
        {"\xd0\x96", "", "no"},      // no Windows-1252 form: '?' at best
        {"\xef\xbc\xa7X", "", "no"}, // a full-width G
        {"\xff", "", "no"},          // no UTF-8 at all
        {"DUP", "", "both"},
    };
    for (const Case& c : cases) {
        TempPrefix prefix;
        NamesThatLookAlike(prefix);
        std::string record = ReadFile(prefix.DataFile());
        Ran ran = Vantorel({"--choose", c.typed});
        // Cases with a chosen name must succeed, print the status line and write that name as
        // current.
        if (!c.chosen.empty()) {
            EXPECT_EQ(ran.Status, 0) << c.typed << ran.Err;
            EXPECT_EQ(ran.Out, "Current Server - " + c.chosen + "\n");
            EXPECT_EQ(Record(prefix.DataFile()).CurrentServer.str(), c.chosen);
            continue;
        }
        // Every refusal exits with 1 and prints nothing on standard output.
        EXPECT_EQ(ran.Status, 1) << c.typed;
        EXPECT_EQ(ran.Out, "");
        if (c.said == "both") {
            EXPECT_EQ(ran.Err, "The name \"DUP\" matches more than one server of " +
                                   prefix.Dir().string() +
                                   " but for letter case; give one exactly:\n  Dup\n  dup\n");
        } else {
            // rfind from position 0 tests the start of the text. The quoted name in the middle is
            // not compared, since how it is shown may vary.
            EXPECT_EQ(ran.Err.rfind("There is no server named \"", 0), 0u) << ran.Err;
            EXPECT_TRUE(ran.Err.ends_with("\" in the catalogue of " + prefix.Dir().string() +
                                          ". Its servers are:\n  GX\n  ?\n  Dup\n  dup\n  A\n"))
                << ran.Err;
        }
        // A refused choice leaves the data file byte for byte as it was, and adds no Server List
        // value to the registry.
        EXPECT_EQ(ReadFile(prefix.DataFile()), record) << c.typed;
        EXPECT_EQ(ReadFile(prefix.SystemReg()).find("Server List"), std::string::npos);
    }
    // The help text must state the letter-case rule these cases rely on.
    Ran help = Vantorel({"--help"});
    EXPECT_NE(help.Out.find("differs only in letter case"), std::string::npos) << help.Out;
}

// A Server List of dword type makes the choice fail with exit 1. The message is only that text, on
// one line.
TEST(CommandLineTest, AnErrorOfTheDesignEndsTheCommandWithItsText) {
    TempPrefix prefix;
    WriteFile(prefix.SystemReg(),
              SystemRegText("win64", "[Software\\\\Wow6432Node\\\\Battle.net\\\\Configuration] 1\n"
                                     "\"Server List\"=dword:00000001\n"));
    Ran ran = Vantorel({"--choose", "GX"});
    EXPECT_EQ(ran.Status, 1);
    EXPECT_EQ(ran.Out, "");
    EXPECT_EQ(ran.Err, "Invalid data type for 'Server List'\n");
}

// Unknown options, conflicting commands, --json without a command that takes it, stray words, a
// missing or empty value, and a repeated --prefix are all checked here.
TEST(CommandLineTest, UsageErrorsExitWithTwo) {
    TempPrefix prefix;
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--bogus"},
                                               {"--list", "--launch"},
                                               {"--json"},
                                               {"--choose", "GX", "--json"},
                                               {"stray"},
                                               {"--choose"},
                                               {"--prefix", ""},
                                               {"--list", "--prefix", "/a", "--prefix", "/b"}}) {
        Ran ran = Vantorel(arguments);
        // Exit status 2 sets usage errors apart from failures, which exit with 1.
        EXPECT_EQ(ran.Status, 2) << arguments.front();
        EXPECT_EQ(ran.Out, "");
        EXPECT_TRUE(ran.Err.starts_with("vantorel: ")) << ran.Err;
        EXPECT_TRUE(ran.Err.ends_with("\nTry 'vantorel --help' for more information.\n"));
    }
    // None of the usage errors may create the catalogue in the prefix that TempPrefix set up.
    EXPECT_FALSE(fs::exists(prefix.DataFile()));
}

// Both commands run with the display variables cleared by Vantorel, so they must not need a window
// system.
TEST(CommandLineTest, HelpAndVersionNeedNoDisplay) {
    Ran help = Vantorel({"--help"});
    EXPECT_EQ(help.Status, 0);
    for (const char* option : {"--prefix <dir>", "--list", "--choose <name>", "--launch",
                               "--prefixes", "--json", "--version"}) {
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
    }
    Ran version = Vantorel({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "vantorel 1.0\n");
}

// No arguments, or only --prefix, means the window. Without a display it must fail with
// NoDisplayText before writing anything.
TEST(CommandLineTest, WithoutADisplayTheWindowIsNotTriedAndNothingIsTouched) {
    TempPrefix prefix;
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{}, {"--prefix", prefix.Dir().string()}}) {
        Ran ran = Vantorel(arguments);
        EXPECT_EQ(ran.Status, 1);
        EXPECT_EQ(ran.Out, "");
        EXPECT_EQ(ran.Err, NoDisplayText);
    }
    EXPECT_FALSE(fs::exists(prefix.DataFile()));
}

// Runs DisplayAvailable in this process under each set of variables. With no platform chosen,
// either display counts. A chosen platform needs its own display, and in a list such as
// "wayland;xcb" any entry whose display is set counts. offscreen needs neither display.
TEST(CommandLineTest, DisplayCheckFollowsTheChosenPlatform) {
    struct Case {
        std::optional<std::string> platform, display, wayland;
        bool available;
    };
    for (const Case& c : std::vector<Case>{{std::nullopt, std::nullopt, std::nullopt, false},
                                           {std::nullopt, ":0", std::nullopt, true},
                                           {std::nullopt, std::nullopt, "wayland-0", true},
                                           {"offscreen", std::nullopt, std::nullopt, true},
                                           {"xcb", std::nullopt, "wayland-0", false},
                                           {"wayland;xcb", ":0", std::nullopt, true},
                                           {"wayland", ":0", std::nullopt, false}}) {
        ScopedEnv env{{"QT_QPA_PLATFORM", c.platform},
                      {"DISPLAY", c.display},
                      {"WAYLAND_DISPLAY", c.wayland}};
        EXPECT_EQ(platform::ui::DisplayAvailable(), c.available)
            << c.platform.value_or("-") << " " << c.display.value_or("-") << " "
            << c.wayland.value_or("-");
    }
}

// TempPrefix points WINEPREFIX at its own prefix. The --prefix option must win over it, whether
// the path is given absolute or relative to the current folder.
TEST(CommandLineTest, ThePrefixOptionWinsOverWineprefixAndTakesARelativePath) {
    TempPrefix environment;
    fs::path other = TempDir();
    MakePrefix(other);
    WriteFile(other / "system.reg",
              SystemRegText("win64", "[Software\\\\Wow6432Node\\\\Battle.net\\\\Configuration] 1\n"
                                     "\"Server List\"=\"100.100.100.100\"\n"));
    // The relative form is made from the current folder, and the JSON must still report the
    // absolute path.
    for (const fs::path& named : {other, fs::relative(other, fs::current_path())}) {
        Ran ran = Vantorel({"--prefix", named.string(), "--list", "--json"});
        EXPECT_EQ(ran.Status, 0) << ran.Err;
        QJsonParseError error{};
        QJsonObject list =
            QJsonDocument::fromJson(QByteArray::fromStdString(ran.Out), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << ran.Out;
        EXPECT_EQ(list["prefix"].toString().toStdString(), other.string());
        EXPECT_EQ(list["current"].toString(), "GX");
        QJsonArray servers = list["servers"].toArray();
        // With no catalogue, the four factory entries are listed. GX is the third, and it is
        // marked current because of the registry value written above.
        ASSERT_EQ(servers.size(), 4);
        EXPECT_EQ(
            servers[2].toObject(),
            (QJsonObject{{"name", "GX"}, {"addresses", "100.100.100.100"}, {"current", true}}));
        EXPECT_EQ(servers[0].toObject()["current"], false);
    }
    // --list writes no catalogue into the prefix it reads, and never touches the WINEPREFIX one.
    EXPECT_FALSE(fs::exists(other / "drive_c" / "windows" / "Vantorel.dat")); // only read
    EXPECT_FALSE(fs::exists(environment.DataFile()));
    fs::remove_all(other);
}

// Without Starcraft.exe in drive C, the launch fails and saves no game path.
TEST(CommandLineTest, LaunchDoesWhatTheButtonDoesAndSaysTheStatus) {
    MainFormFixture fixture; // its prefix, with a wine that writes down what it was asked
    Ran missing = Vantorel({"--launch"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Out, "");
    EXPECT_EQ(missing.Err, "Starcraft.exe was not found\n");
    EXPECT_EQ(Record(fixture.Prefix().DataFile()).GamePath.str(), "");

    // Any file of that name will do: "MZ" is just enough content.
    WriteFile(fixture.Prefix().DriveC() / "Starcraft.exe", "MZ");
    Ran started = Vantorel({"--launch"});
    EXPECT_EQ(started.Status, 0) << started.Err;
    // The status line names the DOS path, the prefix folder, and the server that is current by
    // default.
    EXPECT_EQ(started.Out, "Started C:\\Starcraft.exe in the Wine prefix " +
                               fixture.Prefix().Dir().string() +
                               ", with the server Battle.net (Default).\n");
    EXPECT_EQ(Record(fixture.Prefix().DataFile()).GamePath.str(), "C:\\Starcraft.exe");
    // QTRY_* would end the test quietly: gtest does not see QTest's failures.
    const fs::path log = fixture.Prefix().Dir() / "wine.log";
    // wine runs on its own after the command exits, so the log is polled until the DOS path
    // appears there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ReadFile(log) == "C:\\Starcraft.exe\n"; }))
        << (fs::exists(log) ? ReadFile(log) : "no wine.log");
}

// A wine that writes down each call and, on its --version, says what Debian's wine says when
// it has only its 64-bit loader (or nothing, when wine32 is there). Its wineboot makes a
// prefix, after keeping what our standard error held at that moment.
void WriteFakeWine(const fs::path& wine, const fs::path& log, bool wine32) {
    // Each call appends its arguments to the log. Every call but wineboot exits 0 at once.
    // wineboot first copies the text in its parent's standard error file into
    // "<prefix>.said-before-wineboot", then makes the smallest prefix the program accepts.
    testing_support::WriteScript(
        wine, "echo \"$@\" >> '" + log.string() + "'\n" +
                  (wine32 ? std::string()
                          : "[ \"$1\" != --version ] || echo 'it looks like wine32 is missing, "
                            "you should install it.' >&2\n") +
                  "[ \"$1\" = wineboot ] || exit 0\n"
                  "cat /proc/$PPID/fd/2 > \"$WINEPREFIX.said-before-wineboot\"\n"
                  "mkdir -p \"$WINEPREFIX/drive_c/windows\" \"$WINEPREFIX/dosdevices\"\n"
                  "ln -s ../drive_c \"$WINEPREFIX/dosdevices/c:\"\n"
                  "printf 'WINE REGISTRY Version 2\\n\\n#arch=win64\\n' > "
                  "\"$WINEPREFIX/system.reg\"\n");
}

// The prefix folder "new" does not exist yet, and WINE names the fake wine. The fake reports
// wine32 as present, so the prefix gets made.
TEST(CommandLineTest, SaysThatWineMakesTheMissingPrefixBeforeItStarts) {
    TempPrefix outer;
    const fs::path prefix = outer.Dir() / "new";
    WriteFakeWine(outer.Dir() / "wine", outer.Dir() / "wine.log", true);
    ScopedEnv env{{"WINEPREFIX", prefix.string()}, {"WINE", (outer.Dir() / "wine").string()}};
    Ran ran = Vantorel({"--choose", "GX"});
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(ran.Out, "Current Server - GX\n");
    const std::string notice = "Vantorel: the Wine prefix " + prefix.string() +
                               " does not exist yet; Wine is making it now, which usually takes "
                               "10 to 20 seconds and 1.3 GB.\n";
    EXPECT_EQ(ran.Err, notice);
    // The copy taken by the fake wineboot holds the notice, which proves the notice was written
    // out before Wine began making the prefix.
    EXPECT_EQ(ReadFile(outer.Dir() / "new.said-before-wineboot"), notice);
    // wine is asked for its version first, then runs wineboot -i, and nothing else.
    EXPECT_EQ(ReadFile(outer.Dir() / "wine.log"), "--version\nwineboot -i\n");
}

// Without wine32, neither --choose nor --launch may make the prefix. Each prints the full install
// command instead.
TEST(CommandLineTest, NoPrefixIsMadeWhileThe32BitWineIsMissingAndTheWholeCommandIsSaid) {
    TempPrefix outer;
    const fs::path prefix = outer.Dir() / "new";
    WriteFakeWine(outer.Dir() / "wine", outer.Dir() / "wine.log", false);
    // dpkg without i386 yet: the architecture goes first.
    const fs::path tools = outer.Dir() / "tools";
    fs::create_directories(tools);
    // This dpkg succeeds with no output for --print-foreign-architectures, and fails for anything
    // else, so no i386 is listed.
    testing_support::WriteScript(tools / "dpkg", "[ \"$1\" = --print-foreign-architectures ]\n");
    // apt-get always fails, so no install can happen by accident.
    testing_support::WriteScript(tools / "apt-get", "exit 1\n");
    ScopedEnv env{{"WINEPREFIX", prefix.string()},
                  {"WINE", (outer.Dir() / "wine").string()},
                  {"PATH", tools.string() + ":" + std::getenv("PATH")}};
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"--choose", "GX"}, {"--launch"}}) {
        Ran ran = Vantorel(command);
        EXPECT_EQ(ran.Status, 1) << command.front();
        EXPECT_EQ(ran.Out, "") << command.front();
        EXPECT_NE(ran.Err.find(prefix.string()), std::string::npos) << ran.Err;
        EXPECT_NE(ran.Err.find("the 32-bit Wine (wine32) is not installed"), std::string::npos)
            << ran.Err;
        // The command may be written with optional sudo before each step, or as one su -c line.
        // Either form is accepted.
        EXPECT_TRUE(
            std::regex_search(ran.Err, std::regex("\n    (sudo )?dpkg --add-architecture "
                                                  "i386 && (sudo )?apt-get update && "
                                                  "(sudo )?apt-get install wine32:i386\n")) ||
            ran.Err.find("su -c 'dpkg --add-architecture i386 && apt-get update && "
                         "apt-get install wine32:i386'") != std::string::npos)
            << ran.Err;
        EXPECT_EQ(ran.Err.find("making it now"), std::string::npos) << ran.Err;
    }
    EXPECT_FALSE(fs::exists(prefix));
    // Each command asked only for the version, and no wineboot ran.
    EXPECT_EQ(ReadFile(outer.Dir() / "wine.log"), "--version\n--version\n"); // no wineboot

    // Where dpkg has i386 already, installing is all there is left to do.
    testing_support::WriteScript(tools / "dpkg", "echo i386\n");
    Ran ran = Vantorel({"--launch"});
    EXPECT_EQ(ran.Status, 1);
    EXPECT_EQ(ran.Err.find("--add-architecture"), std::string::npos) << ran.Err;
    EXPECT_NE(ran.Err.find("apt-get install wine32:i386"), std::string::npos) << ran.Err;
    EXPECT_FALSE(fs::exists(prefix));
}

// An empty home with the XDG variables, WINE_PREFIXES and WINEPREFIX unset leaves no prefix to
// find.
TEST(CommandLineTest, PrefixesSaysWhereItLookedWhenItFindsNone) {
    TempPrefix unused;
    const fs::path home = TempDir();
    ScopedEnv env{{"HOME", home.string()},
                  {"XDG_DATA_HOME", std::nullopt},
                  {"XDG_CONFIG_HOME", std::nullopt},
                  {"WINE_PREFIXES", std::nullopt},
                  {"WINEPREFIX", std::nullopt}};
    for (const char* json : {"", "--json"}) {
        std::vector<std::string> arguments{"--prefixes"};
        if (*json != '\0') {
            arguments.emplace_back(json);
        }
        Ran ran = Vantorel(arguments);
        EXPECT_EQ(ran.Status, 0) << json;
        // Plain output is empty, and JSON is an empty array. The places searched go to standard
        // error, and the run still exits 0.
        EXPECT_EQ(ran.Out, *json != '\0' ? "[\n]\n" : "") << json;
        EXPECT_TRUE(ran.Err.starts_with("No Wine prefix was found. Looked for " + home.string() +
                                        "/.wine, WINEPREFIX (not set), winetricks' prefixes in " +
                                        home.string() +
                                        "/.local/share/wineprefixes, Lutris' "
                                        "games in " +
                                        home.string() + "/.config/lutris"))
            << ran.Err;
    }
    // The search creates nothing in the home folder.
    EXPECT_TRUE(fs::is_empty(home));
    fs::remove_all(home);
}

// Every entry under the folder with its kind, size and change time.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    // Maps each path to its mode, size and modification time in nanoseconds. Two snapshots differ
    // if any entry was added, removed or written.
    std::map<std::string, std::string> seen;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        struct stat st {};
        // lstat records a link as itself without following it, so a link to outside the folder
        // leaves that target out. Its result is not checked.
        lstat(it->path().c_str(), &st);
        seen[it->path().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) +
                                    " " + std::to_string(st.st_mtim.tv_sec) + "." +
                                    std::to_string(st.st_mtim.tv_nsec);
    }
    return seen;
}

// Builds a home holding the prefixes each manager knows, then checks the listing and its JSON.
// Nothing under the root may change.
TEST(CommandLineTest, PrefixesListsWhatTheManagersKnowAndOnlyReads) {
    TempPrefix unused; // WINE and WINEPREFIX restored afterwards
    const fs::path root = TempDir();
    const fs::path home = root / "home";
    const fs::path library = root / "library2";
    const fs::path away = root / "elsewhere" / "Away";
    // Each --choose writes a catalogue, so the listing can show that prefix's current server.
    auto choose = [](const fs::path& prefix, const std::string& name) {
        MakePrefix(prefix);
        Ran ran = Vantorel({"--prefix", prefix.string(), "--choose", name});
        ASSERT_EQ(ran.Status, 0) << ran.Err;
    };
    choose(home / ".wine", "GX");
    MakePrefix(home / ".local/share/wineprefixes/sc");
    // The game's prefix is written with '~', and the listing must expand it to the home folder.
    WriteFile(home / ".config/lutris/games/starcraft-1600000000.yml",
              "game:\n  exe: /games/sc.exe\n  prefix: '~/Games/starcraft'\nsystem: {}\n"
              "wine:\n  version: lutris-GE-Proton8-26-x86_64\n");
    choose(home / "Games/starcraft", "X-Force");
    // A game with no prefix is not listed.
    WriteFile(home / ".config/lutris/games/native.yml", "game:\n  exe: /usr/bin/true\n");
    // The expected output shows this runner version taken for "gone", whose file is in the same
    // data folder. "flat" lives under the flatpak folder and gets "Lutris's default Wine".
    WriteFile(home / ".local/share/lutris/runners/wine.yml", "wine:\n  version: wine-ge-8-26\n");
    WriteFile(home / ".local/share/lutris/games/gone.yml",
              "game:\n  prefix: " + (home / "Games/gone").string() + "\n");
    WriteFile(home / ".var/app/net.lutris.Lutris/data/lutris/games/flat.yml",
              "game:\n  prefix: \"" + (home / "Games/flat").string() + "\"\n");
    MakePrefix(home / "Games/flat");
    MakePrefix(home / ".local/share/bottles/bottles/Gaming");
    WriteFile(home / ".local/share/bottles/bottles/Gaming/bottle.yml",
              "Arch: win64\nName: Gaming\nPath: Gaming\nRunner: soda-7.0-9\n");
    WriteFile(home / ".local/share/bottles/bottles/Away/placeholder.yml",
              "Path: " + away.string() + "\n");
    MakePrefix(away);
    WriteFile(away / "bottle.yml", "Name: Away\nRunner: sys-wine-9.0\nCustom_Path: true\n");
    // A folder without bottle.yml is not a bottle and is not listed.
    fs::create_directories(home / ".local/share/bottles/bottles/not-a-bottle");
    MakePrefix(home / ".var/app/com.usebottles.bottles/data/bottles/bottles/Flat");
    WriteFile(home / ".var/app/com.usebottles.bottles/data/bottles/bottles/Flat/bottle.yml",
              "Name: Flat\nRunner: caffe-7.20\n");
    const fs::path steam = home / ".local/share/Steam";
    WriteFile(steam / "steamapps/libraryfolders.vdf",
              "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.string() +
                  "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + library.string() + "\"\n\t}\n}\n");
    // ~/.steam/steam is a link to the same Steam folder. The expected output shows app 1234 only
    // once.
    fs::create_directories(home / ".steam");
    fs::create_directory_symlink(steam, home / ".steam/steam");
    MakePrefix(steam / "steamapps/compatdata/1234/pfx");
    // A compatdata entry with no pfx is not listed.
    fs::create_directories(steam / "steamapps/compatdata/0");
    MakePrefix(library / "steamapps/compatdata/228980/pfx");
    WriteFile(library / "steamapps/compatdata/228980/version", "8.0-104\n");

    // WINEPREFIX names the winetricks prefix, so the two sources share one row, and that row comes
    // first.
    ScopedEnv env{{"HOME", home.string()},
                  {"XDG_DATA_HOME", std::nullopt},
                  {"XDG_CONFIG_HOME", std::nullopt},
                  {"WINE_PREFIXES", std::nullopt},
                  {"WINEPREFIX", (home / ".local/share/wineprefixes/sc").string()},
                  {"WINE", "wine"}};
    // The snapshot is taken after all setup, so the only change that could show is one made by
    // --prefixes.
    auto before = Snapshot(root);
    Ran ran = Vantorel({"--prefixes"});
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(ran.Err, "");
    const std::string h = home.string();
    // Each row is sources, Wine, path and catalogue state, separated by tabs. A prefix with no
    // catalogue shows "no catalogue", and a missing folder shows "no such folder".
    EXPECT_EQ(ran.Out,
              "WINEPREFIX, winetricks: sc\twine\t" + h +
                  "/.local/share/wineprefixes/sc\tno catalogue\n"
                  "~/.wine\twine\t" +
                  h +
                  "/.wine\tcurrent: GX\n"
                  "Lutris: starcraft-1600000000\tlutris-GE-Proton8-26-x86_64\t" +
                  h +
                  "/Games/starcraft\tcurrent: X-Force\n"
                  "Lutris: gone\twine-ge-8-26\t" +
                  h +
                  "/Games/gone\tno such folder\n"
                  "Lutris: flat\tLutris's default Wine\t" +
                  h +
                  "/Games/flat\tno catalogue\n"
                  "Bottles: Away\tsys-wine-9.0\t" +
                  away.string() +
                  "\tno catalogue\n"
                  "Bottles: Gaming\tsoda-7.0-9\t" +
                  h +
                  "/.local/share/bottles/bottles/Gaming\tno catalogue\n"
                  "Bottles: Flat\tcaffe-7.20\t" +
                  h +
                  "/.var/app/com.usebottles.bottles/data/bottles/bottles/Flat\tno catalogue\n"
                  "Steam: app 1234\tProton\t" +
                  h +
                  "/.local/share/Steam/steamapps/compatdata/1234/pfx\tno catalogue\n"
                  "Steam: app 228980\tProton 8.0-104\t" +
                  library.string() + "/steamapps/compatdata/228980/pfx\tno catalogue\n");

    Ran json = Vantorel({"--prefixes", "--json"});
    EXPECT_EQ(json.Status, 0);
    QJsonParseError error{};
    QJsonArray found = QJsonDocument::fromJson(QByteArray::fromStdString(json.Out), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.Out;
    // Ten rows, the same ones as the ten plain lines.
    ASSERT_EQ(found.size(), 10);
    EXPECT_EQ(found[1].toObject(), (QJsonObject{{"sources", QJsonArray{"~/.wine"}},
                                                {"wine", "wine"},
                                                {"path", QString::fromStdString(h + "/.wine")},
                                                {"exists", true},
                                                {"catalogue", true},
                                                {"current", "GX"}}));
    EXPECT_EQ(found[0].toObject()["sources"].toArray(),
              (QJsonArray{"WINEPREFIX", "winetricks: sc"}));
    // A prefix without a catalogue has null as its current server, rather than an empty name.
    EXPECT_TRUE(found[0].toObject()["current"].isNull());
    // Row 3 is the Lutris game "gone", whose folder does not exist.
    EXPECT_FALSE(found[3].toObject()["exists"].toBool());

    EXPECT_EQ(Snapshot(root), before);
    fs::remove_all(root);
}

// Sets or clears the file's immutable flag; false where the file system or the user's
// rights do not allow it.
bool SetImmutable(const fs::path& file, bool on) {
    // Opened read-only, since the flag ioctls work on any open descriptor of the file.
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    // The current flags are read first, so setting or clearing the immutable bit keeps all the
    // others.
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    // Fails when either ioctl fails, for example without the right or on a file system without the
    // flag.
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

// The stale catalogue makes --list fall back to its first entry, which a writer would save. The
// check is that nothing is written.
TEST(CommandLineTest, ListOnlyReadsWhateverTheFileAndItsOwner) {
    TempPrefix prefix;
    StaleCatalogue(prefix); // its current entry is gone: the list falls back
    // As root, the file is given to another user id, so the program cannot count on owning it.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(prefix.DataFile().c_str(), 65534, 65534), 0);
    }
    // Mode 0600 leaves the file readable to its owner only.
    fs::permissions(prefix.DataFile(), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    auto before = Snapshot(prefix.Dir());
    Ran ran = Vantorel({"--list"});
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(ran.Out, "* GX\t100.100.100.100\n  Caf\xc3\xa9\t10.0.0.1;10.0.0.2\n");
    // Kind, size and modification time of everything in the prefix are unchanged.
    EXPECT_EQ(Snapshot(prefix.Dir()), before);

    // A prefix without a catalogue lists what the first start would write, and gets none.
    fs::remove(prefix.DataFile());
    // Listing without a catalogue must not create one.
    EXPECT_EQ(Vantorel({"--list"}).Out, kFactoryList);
    EXPECT_FALSE(fs::exists(prefix.DataFile()));
}

// A prefix path that does not exist, and an empty folder, are both refused before wine could be
// called.
TEST(CommandLineTest, ListOnAPrefixNotMadeSaysHowToMakeItAndMakesNothing) {
    TempPrefix prefix;
    const fs::path root = TempDir();
    WriteScript(root / "wine", "echo called > '" + (root / "wine-called").string() + "'\n");
    ScopedEnv wine{{"WINE", (root / "wine").string()}};
    // The second path is made as an empty folder just before its run. The first is never made.
    for (const fs::path& missing : {root / "none", root / "empty"}) {
        if (missing.filename() == "empty") {
            fs::create_directories(missing);
        }
        Ran ran = Vantorel({"--prefix", missing.string(), "--list"});
        EXPECT_EQ(ran.Status, 1);
        EXPECT_EQ(ran.Out, "");
        EXPECT_NE(ran.Err.find(missing.string()), std::string::npos) << ran.Err;
        EXPECT_NE(ran.Err.find("running wineboot, makes it"), std::string::npos) << ran.Err;
        // The whole error is one line, naming the path and saying how to make the prefix.
        EXPECT_EQ(std::count(ran.Err.begin(), ran.Err.end(), '\n'), 1) << ran.Err;
    }
    EXPECT_FALSE(fs::exists(root / "none"));
    EXPECT_TRUE(fs::is_empty(root / "empty"));
    // The fake wine leaves a file when called. Its absence shows wine was never run.
    EXPECT_FALSE(fs::exists(root / "wine-called"));
    fs::remove_all(root);
}

// Changing a file's owner needs root, so the test is skipped for other users.
TEST(CommandLineTest, ASaveKeepsTheDataFilesOwnerAndMode) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    TempPrefix prefix;
    StaleCatalogue(prefix);
    // The data file goes to another user and group with mode 0600. A save must keep all three.
    ASSERT_EQ(chown(prefix.DataFile().c_str(), 65534, 65534), 0);
    fs::permissions(prefix.DataFile(), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    Ran ran = Vantorel({"--choose", "GX"});
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    struct stat st {};
    ASSERT_EQ(stat(prefix.DataFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(Record(prefix.DataFile()).CurrentServer.str(), "GX");
}

// An immutable file can be read but not replaced, so the list must work and the choice must fail.
TEST(CommandLineTest, AnImmutableDataFileIsListedAndAChoiceSaysItCannotBeSaved) {
    TempPrefix prefix;
    StaleCatalogue(prefix);
    std::string record = ReadFile(prefix.DataFile());
    // The record's bytes are kept before the flag is set, so they can be compared afterwards.
    if (!SetImmutable(prefix.DataFile(), true)) {
        GTEST_SKIP() << "the immutable flag needs root and a file system that has it";
    }
    Ran listed = Vantorel({"--list"});
    Ran chosen = Vantorel({"--choose", "Caf\xc3\xa9"});
    // The flag is cleared before any check, so the file can be removed again even if a check
    // fails.
    SetImmutable(prefix.DataFile(), false);
    EXPECT_EQ(listed.Status, 0) << listed.Err;
    EXPECT_EQ(listed.Out, "* GX\t100.100.100.100\n  Caf\xc3\xa9\t10.0.0.1;10.0.0.2\n");
    EXPECT_EQ(chosen.Status, 1);
    // The choice is still printed, then the run exits 1 because the save failed.
    EXPECT_EQ(chosen.Out, "Current Server - Caf\xc3\xa9\n");
    // The reason, said once: the file cannot be opened for writing.
    const std::string reason = "Cannot save file C:\\WINDOWS\\Vantorel.dat: replace " +
                               prefix.DataFile().string() + ": Operation not permitted";
    EXPECT_NE(chosen.Err.find(reason), std::string::npos) << chosen.Err;
    // The first and last occurrence are the same, so the reason appears exactly once.
    EXPECT_EQ(chosen.Err.find(reason), chosen.Err.rfind(reason)) << chosen.Err;
    EXPECT_EQ(ReadFile(prefix.DataFile()), record);
}

// A name stored in the code page comes out in JSON as its UTF-8 letters.
TEST(CommandLineTest, ListAsJsonGivesTheNamesLetters) {
    TempPrefix prefix;
    StaleCatalogue(prefix);
    Ran ran = Vantorel({"--list", "--json"});
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    QJsonArray servers =
        QJsonDocument::fromJson(QByteArray::fromStdString(ran.Out)).object()["servers"].toArray();
    ASSERT_EQ(servers.size(), 2);
    EXPECT_EQ(servers[1].toObject()["name"].toString(), QString::fromUtf8("Caf\xc3\xa9"));
}

// One entry a line, whatever its texts hold; JSON keeps them as they are.
TEST(CommandLineTest, PlainOutputShowsControlCharactersEscaped) {
    TempPrefix prefix;
    TServerData record{};
    record.CurrentServer = "GX";
    record.ServerNames[1] = "GX";
    // Without escaping, the newline and tab in these addresses would forge a second ticked line.
    record.ServerIPs[1] = "1.1.1.1\n* Evil\t6.6.6.6";
    // An escape sequence, a BEL, the byte 0x9d and a DEL. Plain output must show every one of them
    // as visible text.
    record.ServerNames[2] = "\x1b]0;x\x07\x9d\x7f";
    record.ServerIPs[2] = "2.2.2.2\r";
    WriteRecord(prefix.DataFile(), record);
    // The YAML escapes put an escape character and a newline into the game's name. That name must
    // still take only one line of --prefixes output.
    WriteFile(prefix.Dir() / "home/.config/lutris/games/sc.yml",
              "name: \"Star\\x1bcraft\\n\"\ngame:\n  prefix: " + prefix.Dir().string() + "\n");
    Ran list = Vantorel({"--list"});
    EXPECT_EQ(list.Out, "* GX\t1.1.1.1\\n* Evil\\t6.6.6.6\n"
                        "  \\x1b]0;x\\x07\\u009d\\x7f\t2.2.2.2\\r\n");
    QJsonArray servers =
        QJsonDocument::fromJson(QByteArray::fromStdString(Vantorel({"--list", "--json"}).Out))
            .object()["servers"]
            .toArray();
    ASSERT_EQ(servers.size(), 2);
    // JSON keeps the text as stored, since its own escaping already keeps it to one value.
    EXPECT_EQ(servers[0].toObject()["addresses"].toString(), "1.1.1.1\n* Evil\t6.6.6.6");

    ScopedEnv env{{"HOME", (prefix.Dir() / "home").string()},
                  {"XDG_CONFIG_HOME", std::nullopt},
                  {"XDG_DATA_HOME", std::nullopt},
                  {"WINEPREFIX", std::nullopt}};
    Ran prefixes = Vantorel({"--prefixes"});
    // The listing uses the same escapes for a manager's game name.
    EXPECT_NE(prefixes.Out.find("Lutris: Star\\x1bcraft\\n\t"), std::string::npos) << prefixes.Out;
    // Only this game's row is printed, and on one line.
    EXPECT_EQ(std::count(prefixes.Out.begin(), prefixes.Out.end(), '\n'), 1) << prefixes.Out;
}

// A window open on GX, then a command chooses X-Force: the window shows it without being
// touched, and its next change keeps it.
TEST(CommandLineTest, TheWindowShowsWhatACommandWroteAndChangesThat) {
    // The window starts with GX current, taken from the game's setting.
    MainFormFixture window;
    SettingGX(window.Prefix());
    window.Start();
    ASSERT_EQ(window.Status(), "Current Server - GX");
    Ran ran = Vantorel({"--choose", "X-Force"});
    ASSERT_EQ(ran.Status, 0) << ran.Err;
    // The window picks up the command's change on its own, which may take a moment, so the status
    // is polled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.Status() == "Current Server - X-Force"; }))
        << window.Status();
    // X-Force is row 3 of the factory list, and it is the only row ticked.
    EXPECT_EQ(window.CheckedItems(), std::vector<int>{3});

    // Adding an entry saves the catalogue. The save must keep X-Force as current rather than the
    // GX the window started with.
    window.Click(window.Form().BtnAdd);
    window.Form().NameBox->SetText("FromA");
    window.Form().IPbox->SetText("192.0.2.1");
    window.Click(window.Form().BtnOk);
    TServerData onDisk = window.OnDisk();
    EXPECT_EQ(onDisk.CurrentServer.str(), "X-Force");
    // The new entry takes slot 5, after the four factory entries in slots 1 to 4.
    EXPECT_EQ(onDisk.ServerNames[5].str(), "FromA");
    // The registry keeps X-Force's addresses too, so the window's save does not bring GX back.
    EXPECT_EQ(window.SettingOnDisk(), defaults::XForceIPs);
    EXPECT_EQ(window.Status(), "Current Server - X-Force");
    EXPECT_TRUE(window.Errors.empty());
}

// Paths are bytes: one that is no UTF-8 names the folder it names, and an error shows each
// path as it is on disk, once.
TEST(CommandLineTest, PathsAreTakenAndShownAsTheyAreOnDisk) {
    TempPrefix unused;
    const fs::path root = TempDir();
    // The folder name ends in the byte 0xff, which is not UTF-8.
    const fs::path invalid = root / "inv\xff";
    MakePrefix(invalid);
    Ran chosen = Vantorel({"--prefix", invalid.string(), "--choose", "GX"});
    EXPECT_EQ(chosen.Status, 0) << chosen.Err;
    EXPECT_TRUE(fs::exists(invalid / "drive_c/windows/Vantorel.dat"));
    // The root holds only that folder. The program must not have made a second folder with the
    // name converted.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(root), {}),
              std::vector<fs::path>{invalid});

    const fs::path file = root / "jos\xc3\xa9-file";
    WriteFile(file, "");
    // The --prefix=value form is also accepted. Here it names a regular file whose name is UTF-8.
    Ran refused = Vantorel({"--prefix=" + file.string(), "--choose", "GX"});
    EXPECT_EQ(refused.Status, 1);
    // The path appears once, with its bytes as they are on disk.
    EXPECT_EQ(refused.Err, "Vantorel: Cannot create file C:\\WINDOWS\\Vantorel.dat: set up the "
                           "Wine prefix " +
                               file.string() + ": it is not a folder\n");
    fs::remove_all(root);
}

} // namespace
