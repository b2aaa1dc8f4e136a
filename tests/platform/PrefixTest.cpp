// SPDX-License-Identifier: MIT
#include "platform/wine/Prefix.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace platform::wine;

// While a TempPrefix lives, PrefixDir is its folder. A relative WINEPREFIX yields nothing, and
// without WINEPREFIX the prefix is the .wine folder under HOME.
TEST(PrefixTest, PrefixComesFromWineprefixOrHome) {
    testing_support::TempPrefix prefix;
    EXPECT_EQ(PrefixDir(), prefix.Dir());
    setenv("WINEPREFIX", "relative/prefix", 1); // Wine refuses a relative prefix
    EXPECT_FALSE(PrefixDir());
    unsetenv("WINEPREFIX");
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(PrefixDir(), fs::path("/home/player/.wine"));
    setenv("HOME", oldHome.c_str(), 1);
}

// Existing components match on disk without regard to case and take the disk's spelling, so
// "program files" becomes "Program Files". Names not on disk, like New\x, keep the spelling given.
// "." and ".." are resolved in the text, so windows\..\Windows\.\a ends at windows/a.
TEST(PrefixTest, DosPathsMapThroughTheDriveAndCaseInsensitiveComponents) {
    testing_support::TempPrefix prefix;
    fs::create_directories(prefix.DriveC() / "Program Files" / "StarCraft");
    fs::path d = prefix.Dir() / "disk-d";
    prefix.AddDrive('d', d);
    fs::create_directories(d / "games");

    struct Case {
        const char* dos;
        fs::path host;
    } cases[] = {
        {"C:\\WINDOWS\\Vantorel.dat", prefix.Dir() / "dosdevices/c:/windows/Vantorel.dat"},
        {"c:\\program files\\starcraft\\starcraft.exe",
         prefix.Dir() / "dosdevices/c:/Program Files/StarCraft/starcraft.exe"},
        {"D:\\GAMES\\New\\x", prefix.Dir() / "dosdevices/d:/games/New/x"},
        {"C:\\windows\\..\\Windows\\.\\a", prefix.Dir() / "dosdevices/c:/windows/a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapDosPath(c.dos), c.host) << c.dos;
    }
    // Each of these is refused: a drive with no mapping, a drive with no path, a path without a
    // drive, the empty string, and a digit as the drive letter.
    for (const char* bad : {"E:\\x", "C:", "relative\\path", "", "1:\\x"}) {
        EXPECT_FALSE(MapDosPath(bad)) << bad;
    }
}

// Names sort without regard to case, and exact bytes break ties with uppercase first, so "A"
// precedes "a". The folding covers Latin-1, which puts ÉTÉ right before été, after Z.
TEST(PrefixTest, NamesSortWithoutRegardToCaseWithExactCaseBreakingTies) {
    std::vector<std::string> names = {"b", "B", "a", "Z", "\u00e9t\u00e9", "\u00c9T\u00c9", "A"};
    std::sort(names.begin(), names.end(),
              [](const auto& x, const auto& y) { return CompareNamesNoCase(x, y) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "B", "b", "Z", "\u00c9T\u00c9",
                                               "\u00e9t\u00e9"}));
    EXPECT_TRUE(EqualNamesNoCase("StarCraft.EXE", "starcraft.exe"));
    EXPECT_FALSE(EqualNamesNoCase("starcraft.exe", "starcraft.ex"));
}

} // namespace

namespace {

// Returns names in the order readdir yields them, "." and ".." included; closedir runs when the
// pointer goes out of scope.
std::vector<std::string> ListingOrder(const fs::path& folder) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    while (dirent* entry = readdir(dir.get())) {
        names.emplace_back(entry->d_name);
    }
    return names;
}

} // namespace

// With case twins such as "starcraft" and "STARCRAFT" in one folder, Wine takes the exact
// spelling, or else the first twin its listing of the folder yields.
TEST(PrefixTest, OfCaseTwinsTheExactNameOrElseTheFirstListedIsTaken) {
    testing_support::TempPrefix prefix;
    fs::path c = prefix.Dir() / "dosdevices" / "c:";
    // Several names, so that some listing order differs from any sorted order.
    for (int n = 0; n < 8; ++n) {
        std::string digit = std::to_string(n);
        fs::path folder = c / ("f" + digit);
        // Four spellings of one name, each followed by the folder's digit, so every folder holds
        // four case twins.
        for (const char* spelling : {"game", "GAME", "Game", "gAME"}) {
            fs::create_directories(folder / (spelling + digit));
        }
        std::string first;
        for (const auto& name : ListingOrder(folder)) {
            if (name != "." && name != "..") {
                first = name;
                break;
            }
        }
        std::string dos = "C:\\f" + std::to_string(n) + "\\";
        // "gaME" matches no spelling exactly, so the first twin in the raw listing is taken;
        // "Game" on the next line exists exactly and wins.
        EXPECT_EQ(MapDosPath(dos + "gaME" + digit + "\\x"), folder / first / "x") << n;
        EXPECT_EQ(MapDosPath(dos + "Game" + digit + "\\x"), folder / ("Game" + digit) / "x") << n;
    }
    // Given twins in listing order and the wanted name, the exact entry is returned if present,
    // else the first entry; an empty list gives nothing.
    EXPECT_EQ(CaseTwinWineTakes({"B", "b", "a"}, "A"), "B");
    EXPECT_EQ(CaseTwinWineTakes({"B", "b"}, "b"), "b");
    EXPECT_FALSE(CaseTwinWineTakes({}, "a"));
}
