// SPDX-License-Identifier: MIT
#include "gamelink/GameLocator.h"
#include "GameLocatorFixture.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <filesystem>

// The search through the platform's interface, the same on Linux and on Windows.
namespace {

namespace fs = std::filesystem;
using testing_support::GameLocatorTest;
using testing_support::ReadFile;
using testing_support::TempPrefix;
using testing_support::Touch;
using testing_support::WriteFile;

// The folder's own file wins over a deeper copy, and a later file at the drive root then beats
// both, so files are checked before any subfolder is entered.
TEST_F(GameLocatorTest, AFoldersOwnFileComesBeforeItsSubfolders) {
    Touch(C() / "A" / "Starcraft.exe");
    Touch(C() / "A" / "B" / "Starcraft.exe");
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "C:\\A\\Starcraft.exe");
    Touch(C() / "Starcraft.exe");
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "C:\\Starcraft.exe");
}

// Entries are taken in case-blind order, so the whole "a" tree is searched before "B" and "Z" are
// reached, and its file three levels down wins over the shallower ones.
TEST_F(GameLocatorTest, ListingOrderWinsOverDepthAndIgnoresCase) {
    Touch(C() / "a" / "b" / "c" / "Starcraft.exe");
    Touch(C() / "B" / "Starcraft.exe"); // 'B' sorts before 'a' byte for byte, not for Windows
    Touch(C() / "Z" / "Starcraft.exe");
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "C:\\a\\b\\c\\Starcraft.exe");
}

TEST_F(GameLocatorTest, OtherLetterCaseIsFoundUnderTheSearchedName) {
    Touch(C() / "Games" / "STARCRAFT.EXE");
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "C:\\Games\\Starcraft.exe");
}

// A directory with the game's name is never returned as a match, but it is still descended into,
// so a file inside it is found.
TEST_F(GameLocatorTest, AFolderNamedLikeTheGameIsSearchedNotTaken) {
    fs::create_directories(C() / "Starcraft.exe" / "inner");
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "");
    Touch(C() / "Starcraft.exe" / "Starcraft.exe");
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "C:\\Starcraft.exe\\Starcraft.exe");
}

// The start folder comes back exactly as given, lower case included, with the searched name
// appended. A folder below the file, or a drive that does not exist, yields an empty string.
TEST_F(GameLocatorTest, SearchFolderSearchesOneTreeAndNamesTheFindAsAsked) {
    Touch(C() / "Games" / "Old" / "STARCRAFT.EXE");
    Touch(C() / "Other" / "Starcraft.exe");
    EXPECT_EQ(SearchFolder("Starcraft.exe", "C:\\Games\\"), "C:\\Games\\Old\\Starcraft.exe");
    EXPECT_EQ(SearchFolder("Starcraft.exe", "c:\\games\\old\\"), "c:\\games\\old\\Starcraft.exe");
    EXPECT_EQ(SearchFolder("Starcraft.exe", "C:\\Games\\Old\\Deeper\\"), "");
    EXPECT_EQ(SearchFolder("Starcraft.exe", "Q:\\"), ""); // no such drive
}

TEST_F(GameLocatorTest, ALongSearchLetsTheWindowBreathe) {
    for (int i = 0; i < 600; ++i) {
        fs::create_directories(C() / ("f" + std::to_string(i)));
    }
    int beats = 0;
    // Over 600 empty folders the callback must run at least twice, so a caller can keep its window
    // responsive during a long walk.
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe", [&beats] { ++beats; }), "");
    EXPECT_GE(beats, 2);
}

} // namespace
