#include "platform/wine/Prefix.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace platform::wine;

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
    for (const char* bad : {"E:\\x", "C:", "relative\\path", "", "1:\\x"}) {
        EXPECT_FALSE(MapDosPath(bad)) << bad;
    }
}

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
