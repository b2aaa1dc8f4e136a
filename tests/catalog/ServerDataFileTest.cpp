// SPDX-License-Identifier: MIT
#include "ServerDataFileFixture.h"
#include "catalog/Catalog.h"
#include "catalog/DefaultServers.h"
#include "catalog/ServerData.h"
#include "platform/RecordFile.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

// The data file through the platform's interface, the same on Linux and on Windows.
namespace {

namespace fs = std::filesystem;
using testing_support::FactoryImage;
using testing_support::MemoryImage;
using testing_support::PutText;
using testing_support::ReadFile;
using testing_support::ServerDataFileTest;
using testing_support::TempPrefix;
using testing_support::WriteFile;

// A first run with no file writes the factory image at the DOS path, holds the same bytes in
// memory, leaves the file Open and records no save failure.
TEST_F(ServerDataFileTest, FirstRunCreatesTheFactoryRecordAtItsDosPath) {
    LoadServerData();
    ASSERT_TRUE(fs::exists(prefix.DataFile()));
    EXPECT_EQ(ReadFile(prefix.DataFile()), FactoryImage());
    EXPECT_EQ(MemoryImage(), FactoryImage());
    EXPECT_EQ(ServerFile.State, TFileState::Open);
    EXPECT_FALSE(TakeSaveFailure());
}

// Each factory address text fits its 200-byte field; the Battle.net one, at 134 characters, ends
// with "useast.battle.net".
TEST_F(ServerDataFileTest, FactoryTextsHaveTheirFixedShapes) {
    EXPECT_EQ(std::strlen(defaults::BattleNetIPs), 134u);
    EXPECT_EQ(std::string(defaults::BattleNetIPs).substr(117), "useast.battle.net");
    EXPECT_EQ(std::strlen(defaults::GamePulseIPs), 12u);
    EXPECT_EQ(std::strlen(defaults::GXIPs), 15u);
    EXPECT_EQ(std::strlen(defaults::XForceIPs), 22u);
}

// Adding "Mine" makes five entries. Deleting slot 2 removes GamePulse, which leaves Battle.net,
// GX, X-Force and Mine, so choosing slot 3 selects X-Force.
TEST_F(ServerDataFileTest, NextRunReadsBackExactlyWhatThisRunSaved) {
    LoadServerData();
    AddServer("Mine", "192.0.2.7;host.example");
    DeleteServer(2);
    ChooseServer(3);
    std::string saved = MemoryImage();
    CloseServerFile();

    // Memory is cleared so that the second load can only get the record from the file.
    ServerData = TServerData{};
    LoadServerData();
    EXPECT_EQ(MemoryImage(), saved);
    EXPECT_EQ(ReadFile(prefix.DataFile()), saved);
    EXPECT_EQ(ServerData.CurrentServer.str(), "X-Force");
}

struct LoadCase {
    const char* name;
    std::string content;
    std::string gamePath;
    int listed;
};

// This makes gtest print the case's name instead of its raw record bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class ServerDataLoadTest : public ServerDataFileTest,
                           public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ServerDataLoadTest, LoadsWhatTheFileHoldsAndTheFirstSaveLeavesOneRecord) {
    const LoadCase& c = GetParam();
    WriteFile(prefix.DataFile(), c.content);
    LoadServerData();
    EXPECT_EQ(ServerData.GamePath.str(), c.gamePath);
    EXPECT_EQ(CountListedServers(), c.listed);
    for (int slot = 1; slot <= MaxServers; ++slot) {
        // The field sizes checked here are the 20-byte name and 200-byte address capacities of the
        // record layout.
        EXPECT_LE(ServerData.ServerNames[slot].size(), 20u);
        EXPECT_LE(ServerData.ServerIPs[slot].size(), 200u);
    }
    ASSERT_TRUE(SaveServerData());
    // Whatever the file held before, its length and its bytes after the save equal the in-memory
    // record.
    EXPECT_EQ(fs::file_size(prefix.DataFile()), 2322u);
    EXPECT_EQ(ReadFile(prefix.DataFile()), MemoryImage());
}

std::string Garbage() {
    // The fixed seed makes every call return the same bytes, which the "Garbage" case relies on
    // when it calls this twice.
    std::mt19937 random(7);
    std::string bytes(2322, '\0');
    for (auto& b : bytes) {
        b = static_cast<char>(random() | 0x80); // every length byte beyond its capacity
    }
    return bytes;
}

// "Short" keeps 120 bytes, which cuts the first name field (bytes 102 to 122) short, so one entry
// is listed. In "Garbage" every length byte is at least 128. The path is therefore clamped to its
// 80 characters, and all ten slots (312 + 10 × 201 = 2322) are listed.
INSTANTIATE_TEST_SUITE_P(
    Files, ServerDataLoadTest,
    ::testing::Values(LoadCase{"Empty", "", "", 0},
                      LoadCase{"Short", FactoryImage().substr(0, 120),
                               "C:\\Program Files\\Starcraft\\starcraft.exe", 1},
                      LoadCase{"OverLong", FactoryImage() + std::string(500, 'x'),
                               "C:\\Program Files\\Starcraft\\starcraft.exe", 4},
                      LoadCase{"Garbage", Garbage(), Garbage().substr(1, 80), 10}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ServerDataFileTest, ShortFileLeavesTheRestOfTheRecordZero) {
    WriteFile(prefix.DataFile(), FactoryImage().substr(0, 120));
    LoadServerData();
    EXPECT_EQ(MemoryImage(), FactoryImage().substr(0, 120) + std::string(2322 - 120, '\0'));
}

// Closing an Unbound file leaves it Unbound; only an Open file becomes Closed and releases its
// handle.
TEST_F(ServerDataFileTest, CloseServerFileClosesOnlyAnOpenFile) {
    CloseServerFile();
    EXPECT_EQ(ServerFile.State, TFileState::Unbound);
    LoadServerData();
    ASSERT_EQ(ServerFile.State, TFileState::Open);
    CloseServerFile();
    EXPECT_EQ(ServerFile.State, TFileState::Closed);
    EXPECT_FALSE(ServerFile.File->Held());
}

// Another writer (a second window, a command) replaced the file since it was read: each
// change is made to what the file holds now, and keeps what that writer stored.
TEST_F(ServerDataFileTest, EveryChangeIsMadeToTheFileAsItIsNow) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> names;
        std::string current;
    } cases[] = {
        {"add",
         [] { AddServer("FromA", "192.0.2.1"); },
         {"Battle.net (Default)", "GamePulse", "GX", "X-Force", "FromB", "FromA"},
         "X-Force"},
        {"replace",
         [] { ReplaceServer(2, "Renamed", "192.0.2.2"); },
         {"Battle.net (Default)", "Renamed", "GX", "X-Force", "FromB"},
         "X-Force"},
        {"delete",
         [] { DeleteServer(2); },
         {"Battle.net (Default)", "GX", "X-Force", "FromB"},
         "X-Force"},
        {"choose",
         [] { ChooseServer(5); },
         {"Battle.net (Default)", "GamePulse", "GX", "X-Force", "FromB"},
         "FromB"},
    };
    for (const Case& c : cases) {
        fs::remove(prefix.DataFile());
        LoadServerData();
        // This value is held only in memory. The other writer's "X-Force" must win, because every
        // change starts from what the file holds now.
        ServerData.CurrentServer = "GX"; // as found from the game's setting, not saved
        // The other writer's save, as another copy of the program makes it.
        TServerData theirs{};
        // The other copy's record starts from the factory bytes and adds a fifth slot, "FromB".
        // Replace writes it whole, as a second program would.
        std::memcpy(&theirs, FactoryImage().data(), sizeof theirs);
        theirs.ServerNames[5] = "FromB";
        theirs.ServerIPs[5] = "192.0.2.5";
        theirs.CurrentServer = "X-Force";
        platform::RecordFile other(ServerFilePath);
        ASSERT_TRUE(other.Replace(&theirs, sizeof theirs)) << c.what;

        c.change();
        EXPECT_FALSE(TakeSaveFailure()) << c.what;
        // Reloading shows what the change saved: "add" lands in slot 6 after "FromB", and "choose"
        // 5 selects "FromB".
        LoadServerData(); // what the next start reads
        std::vector<std::string> names;
        for (int slot = 1; slot <= CountListedServers(); ++slot) {
            names.push_back(ServerData.ServerNames[slot].str());
        }
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(ServerData.CurrentServer.str(), c.current) << c.what;
        CloseServerFile();
    }
}

// Only a file that holds something new is read again: what this program holds in memory
// and has not saved (the current entry found from the game's setting) stays.
TEST_F(ServerDataFileTest, AFileWrittenAgainWithTheSameRecordIsNotReadAgain) {
    LoadServerData();
    ServerData.CurrentServer = "GX";
    // Rewriting identical bytes is not treated as a replacement, so the unsaved "GX" survives.
    WriteFile(prefix.DataFile(), FactoryImage());
    EXPECT_FALSE(ReloadServerDataIfReplaced());
    EXPECT_EQ(ServerData.CurrentServer.str(), "GX");
    fs::remove(prefix.DataFile());
    EXPECT_FALSE(ReloadServerDataIfReplaced()); // gone: the next save puts it back
    EXPECT_EQ(CountListedServers(), 4);
}

} // namespace
