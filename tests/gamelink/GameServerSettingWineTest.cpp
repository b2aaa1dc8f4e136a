// SPDX-License-Identifier: MIT
// What Vantorel writes, the real Wine reads, and the other way round, on both roads.
#include "gamelink/GameServerSetting.h"
#include "platform/Codepage.h"
#include "platform/Process.h"
#include "platform/wine/RegistryText.h"
#include "platform/wine/WineServer.h"
#include "support/RealWine.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::UseRealWine;

int Wineserver(const char* flag) {
    platform::ProcessOptions options;
    options.Argv = {"wineserver", flag};
    options.Environment["WINEDEBUG"] = "-all";
    auto status = platform::RunAndWait(options);
    return status ? *status : -1;
}

// A wineserver for the prefix that stays until killed, so that the registry is Wine's.
bool StartPersistentServer(const fs::path& prefix) {
    platform::ProcessOptions persistent;
    persistent.Argv = {"wineserver", "-p"};
    persistent.Environment["WINEPREFIX"] = prefix.string();
    auto persisted = platform::RunAndWait(persistent);
    return persisted && *persisted == 0 && platform::wine::ServerRunning(prefix);
}

// Wine's own reading of the value, through its reg tool.
std::optional<std::string> WineReads() {
    auto exported =
        platform::wine::RegToolExport(*testing_support::RealWinePrefix(), GameSettingKey);
    if (!exported) {
        return std::nullopt;
    }
    auto found = platform::wine::FindExportedValue(*exported, GameSettingValue);
    if (!found.Value) {
        return std::nullopt;
    }
    auto units = platform::Utf16FromBytes(found.Value->Data);
    units.resize(units.find(u'\0'));
    return platform::Utf16ToAnsi(units);
}

const std::string kAwkward = "203.0.113.5;h\xe9te.example;\"q\"\\;\x80";

TEST(GameServerSettingWineTest, WineReadsWhatTheFileRoadWrote) {
    UseRealWine wine;
    if (!wine.Available()) {
        GTEST_SKIP() << "wine is not installed";
    }
    ASSERT_EQ(Wineserver("-k") >= 0, true);
    Wineserver("-w");
    ASSERT_FALSE(platform::wine::ServerRunning(*testing_support::RealWinePrefix()));
    WriteGameServerSetting(kAwkward);
    EXPECT_EQ(WineReads(), kAwkward); // starts a wineserver from the files we wrote
    Wineserver("-k");
    Wineserver("-w");
}

TEST(GameServerSettingWineTest, WhileAServerRunsTheValueGoesThroughWine) {
    UseRealWine wine;
    if (!wine.Available()) {
        GTEST_SKIP() << "wine is not installed";
    }
    const fs::path& prefix = *testing_support::RealWinePrefix();
    ASSERT_TRUE(StartPersistentServer(prefix));
    auto stamp = fs::last_write_time(prefix / "system.reg");

    platform::ProcessOptions remove; // start without the key, whatever ran before
    remove.Argv = {"wine", "reg",    "delete", "HKLM\\Software\\Battle.net\\Configuration",
                   "/f",   "/reg:32"};
    remove.Environment["WINEDEBUG"] = "-all";
    remove.StdoutFile = remove.StderrFile = prefix / "reg-delete.log";
    ASSERT_TRUE(platform::RunAndWait(remove)); // its status: the key may not be there
    EXPECT_EQ(ReadGameServerSetting(), "");    // opens (and makes) the key on the server
    auto exported = platform::wine::RegToolExport(prefix, GameSettingKey);
    ASSERT_TRUE(exported);
    EXPECT_FALSE(platform::wine::FindExportedValue(*exported, "").ValueFound); // no default value
    WriteGameServerSetting("live;" + kAwkward);
    EXPECT_EQ(ReadGameServerSetting(), "live;" + kAwkward);
    EXPECT_EQ(WineReads(), "live;" + kAwkward);
    EXPECT_EQ(fs::last_write_time(prefix / "system.reg"), stamp); // the file was left to Wine

    Wineserver("-k");
    Wineserver("-w");
    EXPECT_FALSE(platform::wine::ServerRunning(prefix));
    EXPECT_EQ(ReadGameServerSetting(), "live;" + kAwkward); // the server saved it on exit
}

// A 64-bit wine's reg tool works on the 64-bit view unless told otherwise; the game is a
// 32-bit program and reads the other one.
TEST(GameServerSettingWineTest, ThroughA64BitWineTheValueStillLandsIn32BitView) {
    UseRealWine wine;
    const fs::path wine64 = "/usr/lib/wine/wine64";
    if (!wine.Available() || !fs::exists(wine64)) {
        GTEST_SKIP() << "wine64 is not installed";
    }
    const fs::path& prefix = *testing_support::RealWinePrefix();
    ASSERT_TRUE(StartPersistentServer(prefix));
    setenv("WINE", wine64.c_str(), 1);
    const std::string text = "wow64;" + std::to_string(getpid());
    WriteGameServerSetting(text);
    Wineserver("-k");
    Wineserver("-w");
    std::string saved = testing_support::ReadFile(prefix / "system.reg");
    auto in32 = platform::wine::FindTextValue(
        saved, "Software\\Wow6432Node\\Battle.net\\Configuration", GameSettingValue);
    auto in64 = platform::wine::FindTextValue(saved, GameSettingKey, GameSettingValue);
    EXPECT_EQ(in32, platform::Utf8ToUtf16(text));
    EXPECT_NE(in64, platform::Utf8ToUtf16(text));
}

// A prefix without its wineserver file: a Wine starting next to our write makes its server
// folder then. Whoever is first, both values must be in the registry that Wine keeps.
TEST(GameServerSettingWineTest, AWineStartingAtTheSameMomentLosesNothing) {
    UseRealWine wine;
    if (!wine.Available()) {
        GTEST_SKIP() << "wine is not installed";
    }
    const fs::path& prefix = *testing_support::RealWinePrefix();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        Wineserver("-k");
        Wineserver("-w");
        fs::remove(prefix / "wineserver");
        std::string ours = "race;" + std::to_string(round);
        std::string theirs = "wine-" + std::to_string(round);
        std::thread other([&] {
            platform::ProcessOptions add;
            add.Argv = {"wine", "reg",    "add", "HKLM\\Software\\VantorelRace",
                        "/v",   "Other",  "/d",  theirs,
                        "/f",   "/reg:32"};
            add.Environment["WINEDEBUG"] = "-all";
            add.StdoutFile = add.StderrFile = prefix / "race.log";
            EXPECT_TRUE(platform::RunAndWait(add));
        });
        // Staggered so that either side comes first in some rounds.
        std::this_thread::sleep_for(std::chrono::milliseconds(40 * round));
        WriteGameServerSetting(ours);
        other.join();
        Wineserver("-w");
        std::string saved = testing_support::ReadFile(prefix / "system.reg");
        EXPECT_EQ(platform::wine::FindTextValue(
                      saved, "Software\\Wow6432Node\\Battle.net\\Configuration", GameSettingValue),
                  platform::Utf8ToUtf16(ours));
        EXPECT_EQ(
            platform::wine::FindTextValue(saved, "Software\\Wow6432Node\\VantorelRace", "Other"),
            platform::Utf8ToUtf16(theirs));
    }
}

} // namespace
