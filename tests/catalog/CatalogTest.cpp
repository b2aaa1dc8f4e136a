// SPDX-License-Identifier: MIT
#include "catalog/Catalog.h"
#include "CatalogTestSupport.h"
#include "catalog/DefaultServers.h"
#include "catalog/ServerData.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testing_support::ReadFile;
using testing_support::SetCatalog;
using testing_support::SlotNames;
using Names = std::vector<std::string>;

// The prefix member is constructed before SetUp runs, so the load and every save go to its data
// file. SetUp closes any server file left open and starts each test from the saved factory
// catalogue.
class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        CloseServerFile();
        LoadServerData(); // the factory catalogue, saved
    }
    void TearDown() override { CloseServerFile(); }

    // What the next run would load.
    TServerData OnDisk() const {
        // At most sizeof record bytes are copied into a zeroed record. A shorter file leaves the
        // remaining fields zero, and a longer one is cut.
        std::string bytes = ReadFile(prefix.DataFile());
        TServerData record{};
        std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
        return record;
    }

    testing_support::TempPrefix prefix;
};

// Counting starts at slot 1 and stops at the first empty name. The factory catalogue gives 4, an
// empty one 0, and a full one 10.
TEST_F(CatalogTest, CountStopsAtTheFirstEmptyName) {
    EXPECT_EQ(CountListedServers(), 4);
    SetCatalog({});
    EXPECT_EQ(CountListedServers(), 0);
    SetCatalog({{"1", "a"},
                {"2", "b"},
                {"3", "c"},
                {"4", "d"},
                {"5", "e"},
                {"6", "f"},
                {"7", "g"},
                {"8", "h"},
                {"9", "i"},
                {"10", "j"}});
    EXPECT_EQ(CountListedServers(), 10);
    // Zeroing only the length empties slot 3, so the count stops at 2 even though slots 4 to 10
    // still hold names.
    ServerData.ServerNames[3].Length = 0;
    EXPECT_EQ(CountListedServers(), 2);
}

TEST_F(CatalogTest, MatchTakesTheLastListedEntryWithTheSameWholeList) {
    // A and C both list exactly this setting, and C, the later one, wins. Slot 5 lies after the
    // empty slot 4, so it is never considered even though it would come last.
    SetCatalog({{"A", "1.1.1.1;2.2.2.2"}, {"B", "3.3.3.3"}, {"C", "1.1.1.1;2.2.2.2"}});
    ServerData.ServerNames[5] = "Unlisted"; // after the gap at slot 4
    ServerData.ServerIPs[5] = "1.1.1.1;2.2.2.2";
    ServerData.CurrentServer = "B";
    MatchCurrentServer("1.1.1.1;2.2.2.2");
    EXPECT_EQ(ServerData.CurrentServer.str(), "C");

    struct Case {
        const char* setting;
    } misses[] = {{"2.2.2.2;1.1.1.1"}, {"1.1.1.1; 2.2.2.2"}, {""}, {"3.3.3.3 "}};
    for (const auto& miss : misses) {
        ServerData.CurrentServer = "B";
        MatchCurrentServer(miss.setting);
        EXPECT_EQ(ServerData.CurrentServer.str(), "B") << miss.setting;
    }
    std::string longSetting(201, 'x');
    ServerData.ServerIPs[2] = longSetting; // cut to 200: never equal to the whole setting
    MatchCurrentServer(longSetting);
    EXPECT_EQ(ServerData.CurrentServer.str(), "B");
}

TEST_F(CatalogTest, MatchSavesNothing) {
    ChooseServer(3);
    // Matching changes the current name in memory only; the file still holds GX, saved by
    // ChooseServer(3).
    MatchCurrentServer(defaults::XForceIPs);
    EXPECT_EQ(ServerData.CurrentServer.str(), "X-Force");
    EXPECT_EQ(OnDisk().CurrentServer.str(), "GX");
}

// The function returns false and saves nothing when the current name equals a listed name. It
// returns true when it falls back to "Battle.net (Default)" and saves that.
TEST_F(CatalogTest, EnsureCurrentServerFallsBackOnlyWhenNoListedNameMatches) {
    ServerData.CurrentServer = "GX";
    EXPECT_FALSE(EnsureCurrentServer());
    EXPECT_EQ(OnDisk().CurrentServer.str(), "Battle.net (Default)"); // nothing saved

    ServerData.CurrentServer = "gx"; // case counts
    EXPECT_TRUE(EnsureCurrentServer());
    EXPECT_EQ(ServerData.CurrentServer.str(), "Battle.net (Default)");

    SetCatalog({{"A", "1"}, {"B", "2"}});
    ServerData.CurrentServer = "A";
    // After the rename, "A" is no longer listed, so the fallback happens and reaches the file.
    ReplaceServer(1, "Renamed", "1");
    EXPECT_TRUE(EnsureCurrentServer());
    EXPECT_EQ(OnDisk().CurrentServer.str(), "Battle.net (Default)");

    SetCatalog({});
    ServerData.CurrentServer = "Battle.net (Default)";
    EXPECT_TRUE(EnsureCurrentServer()); // nothing listed, so nothing can match
}

TEST_F(CatalogTest, ChooseServerNamesTheSlotAsCurrentAndSaves) {
    ChooseServer(2);
    EXPECT_EQ(ServerData.CurrentServer.str(), "GamePulse");
    EXPECT_EQ(OnDisk().CurrentServer.str(), "GamePulse");
}

// The entry takes slot 5, the first empty one after the four factory entries. The name is cut to
// 20 characters and the list to 200.
TEST_F(CatalogTest, AddFillsTheFirstEmptySlotCutsLongTextsAndChoosesNothing) {
    AddServer("A name of twenty-five c", std::string(230, '9'));
    EXPECT_EQ(ServerData.ServerNames[5].str(), "A name of twenty-fiv");
    EXPECT_EQ(ServerData.ServerNames[5].Length, 20);
    EXPECT_EQ(ServerData.ServerIPs[5].str(), std::string(200, '9'));
    EXPECT_EQ(ServerData.CurrentServer.str(), "Battle.net (Default)");
    EXPECT_EQ(OnDisk().ServerNames[5].str(), "A name of twenty-fiv");
}

TEST_F(CatalogTest, AddOnAFullCatalogChangesNothing) {
    for (int i = 5; i <= 10; ++i) {
        AddServer("S" + std::to_string(i), "x");
    }
    std::string before = ReadFile(prefix.DataFile());
    // With slots 1 to 10 full, the eleventh add leaves the file byte-for-byte unchanged, so
    // nothing was written.
    AddServer("Eleventh", "x");
    EXPECT_EQ(CountListedServers(), 10);
    EXPECT_EQ(ReadFile(prefix.DataFile()), before);
}

// The entry stays in slot 3, but the current name stays "GX" and does not follow the rename.
TEST_F(CatalogTest, ReplaceKeepsTheSlotAndTheCurrentName) {
    ChooseServer(3);
    ReplaceServer(3, "GX2", "192.0.2.9");
    EXPECT_EQ(SlotNames(), (Names{"Battle.net (Default)", "GamePulse", "GX2", "X-Force", "", "", "",
                                  "", "", ""}));
    EXPECT_EQ(ServerData.ServerIPs[3].str(), "192.0.2.9");
    EXPECT_EQ(ServerData.CurrentServer.str(), "GX");
    EXPECT_EQ(OnDisk().ServerNames[3].str(), "GX2");
}

// Each case fills slots 1 to entries with S1, S2, … and deletes slot. Its expected list gives the
// names of slots 1 to 10, and name labels the case.
struct DeleteCase {
    const char* name;
    int entries;
    int slot;
    Names expected;
};

// Lets gtest print a failing case by its name alone.
void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteServerTest : public CatalogTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteServerTest, ClosesTheGapInOrderAndSaves) {
    const DeleteCase& c = GetParam();
    SetCatalog({});
    for (int i = 1; i <= c.entries; ++i) {
        ServerData.ServerNames[i] = "S" + std::to_string(i);
        ServerData.ServerIPs[i] = "ip" + std::to_string(i);
    }
    DeleteServer(c.slot);
    EXPECT_EQ(SlotNames(), c.expected);
    for (int slot = 1; slot <= MaxServers; ++slot) {
        const auto& name = ServerData.ServerNames[slot];
        // Each list must follow its name, so S4's list is "ip4". A slot with an empty name must
        // have an empty list too.
        EXPECT_EQ(ServerData.ServerIPs[slot].str(),
                  name.empty() ? "" : "ip" + name.str().substr(1))
            << "slot " << slot; // each list moved with its name; empty slots empty entirely
    }
    TServerData disk = OnDisk();
    for (int slot = 1; slot <= MaxServers; ++slot) {
        // expected starts at index 0 for slot 1.
        EXPECT_EQ(disk.ServerNames[slot].str(), c.expected[static_cast<std::size_t>(slot - 1)]);
    }
}

// The last argument gives each instance its case name in the test's full name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteServerTest,
    ::testing::Values(
        DeleteCase{"ThirdOfFive", 5, 3, {"S1", "S2", "S4", "S5", "", "", "", "", "", ""}},
        DeleteCase{"LastListed", 4, 4, {"S1", "S2", "S3", "", "", "", "", "", "", ""}},
        DeleteCase{
            "FromAFullCatalog", 10, 1, {"S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S10", ""}},
        DeleteCase{
            "SlotTenOfTen", 10, 10, {"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", ""}}),
    [](const auto& param) { return std::string(param.param.name); });

// Three entries remain after deleting slot 2, so the new one lands in slot 4, not in the freed
// slot 2.
TEST_F(CatalogTest, AddAfterDeleteFillsTheSlotAfterTheRemainingEntries) {
    DeleteServer(2);
    AddServer("New", "192.0.2.3");
    EXPECT_EQ(SlotNames(),
              (Names{"Battle.net (Default)", "GX", "X-Force", "New", "", "", "", "", "", ""}));
}

TEST_F(CatalogTest, TwoEmptySlotsBeforeAnEntryCloseByOneOnly) {
    SetCatalog({{"A", "a"}, {"B", "b"}, {"C", "c"}});
    ServerData.ServerNames[5] = "E";
    ServerData.ServerIPs[5] = "e";
    // Everything after slot 3 moves up by one, so the empty slot 4 becomes slot 3 and E becomes
    // slot 4. The count still stops at 2.
    DeleteServer(3); // slots 3 and 4 are now empty before E
    EXPECT_EQ(SlotNames(), (Names{"A", "B", "", "E", "", "", "", "", "", ""}));
    EXPECT_EQ(CountListedServers(), 2);
}

TEST_F(CatalogTest, DeletingTheCurrentEntryFallsBackAtTheNextEnsure) {
    ChooseServer(2);
    DeleteServer(2);
    EXPECT_EQ(ServerData.CurrentServer.str(), "GamePulse"); // delete itself leaves it
    EXPECT_TRUE(EnsureCurrentServer());
    EXPECT_EQ(OnDisk().CurrentServer.str(), "Battle.net (Default)");
}

TEST_F(CatalogTest, ResetRestoresTheFactoryCatalogAndPath) {
    ReplaceServer(2, "A much longer name!!", "192.0.2.200");
    for (int i = 5; i <= 10; ++i) {
        AddServer("S" + std::to_string(i), "x");
    }
    ServerData.GamePath = "D:\\Found\\Starcraft.exe";
    ChooseServer(7);
    // Called twice, the reset must leave memory byte-for-byte equal, as well as the four factory
    // entries, the factory game path and the default current name, all saved.
    SetDefaultServers();
    TServerData once = ServerData;
    SetDefaultServers();
    EXPECT_EQ(std::memcmp(&once, &ServerData, sizeof once), 0); // twice is once
    EXPECT_EQ(SlotNames(), (Names{"Battle.net (Default)", "GamePulse", "GX", "X-Force", "", "", "",
                                  "", "", ""}));
    EXPECT_EQ(ServerData.GamePath.str(), "C:\\Program Files\\Starcraft\\starcraft.exe");
    EXPECT_EQ(ServerData.CurrentServer.str(), "Battle.net (Default)");
    EXPECT_EQ(ServerData.ServerIPs[2].str(), "203.0.113.12");
    EXPECT_EQ(OnDisk().ServerNames[2].str(), "GamePulse");
    EXPECT_EQ(CountListedServers(), 4);
}

} // namespace
