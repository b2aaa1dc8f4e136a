// SPDX-License-Identifier: MIT
#include "platform/PrefixDiscovery.h"
#include "platform/wine/Prefix.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace platform::wine;
using testing_support::SystemRegText;
using testing_support::TempPrefix;
using testing_support::WriteFile;

// One parameter of the YAML suite. what names the case, and expected is std::nullopt where no
// value is found or the value is null.
struct YamlCase {
    const char* what;
    const char* text;
    std::optional<std::string> expected; // the value of game.prefix
};

// Lets gtest print the case's name, not the raw bytes of the struct, when a case fails.
void PrintTo(const YamlCase& c, std::ostream* os) {
    *os << c.what;
}

class YamlScalarTest : public ::testing::TestWithParam<YamlCase> {};

// The path {"game", "prefix"} asks for the key prefix nested directly under the top-level key
// game, not a prefix key at any other depth.
TEST_P(YamlScalarTest, FindsTheNestedValueAsTheManagersWriteIt) {
    EXPECT_EQ(YamlScalar(GetParam().text, {"game", "prefix"}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, YamlScalarTest,
    ::testing::Values(
        YamlCase{"Plain", "game:\n  exe: /g/sc.exe\n  prefix: /home/p/Games/sc\nwine: {}\n",
                 "/home/p/Games/sc"},
        YamlCase{"CrLfAndComments",
                 "# made by hand\r\ngame:\r\n  # the prefix\r\n  prefix: /p/sc  # mine\r\n",
                 "/p/sc"},
        YamlCase{"HashInsideAPlainValue", "game:\n  prefix: /games/c#x\n", "/games/c#x"},
        YamlCase{"SingleQuoted", "game:\n  prefix: '/p/it''s: here'\n", "/p/it's: here"},
        YamlCase{"DoubleQuotedEscapes", "game:\n  prefix: \"/p/\\\"q\\\"\\tx\\u00e9\"\n",
                 "/p/\"q\"\tx\xc3\xa9"},
        YamlCase{"PlainFoldedOverLines", "game:\n  prefix: /p/My\n    Games/sc\nsystem: {}\n",
                 "/p/My Games/sc"},
        YamlCase{"DoubleQuotedFoldedWithEscapedBreak",
                 "game:\n  prefix: \"/p/long\\\n    name/sc\"\n", "/p/longname/sc"},
        YamlCase{"SameKeyElsewhereIsNotIt",
                 "system:\n  prefix: /wrong\ngame:\n  args: x\n  prefix: /right\n", "/right"},
        YamlCase{"ContinuationIsNoKey", "game:\n  args: -a\n    prefix: /wrong\n", std::nullopt},
        YamlCase{"BlockScalarIsSkipped",
                 "game:\n  notes: |\n    prefix: /wrong\n  prefix: /right\n", "/right"},
        YamlCase{"ListItemsAtTheKeysIndent",
                 "game:\n  args:\n  - prefix: /wrong\n  - x\n  prefix: /right\n", "/right"},
        YamlCase{"QuotedKeys", "\"game\":\n  'prefix': /q\n", "/q"},
        YamlCase{"NullAndEmpty", "game:\n  prefix: ~\n", std::nullopt},
        YamlCase{"NestedDeeperIsNotIt", "game:\n  sub:\n    prefix: /wrong\n", std::nullopt},
        YamlCase{"OnlyTheFirstDocument", "---\ngame:\n  x: 1\n---\ngame:\n  prefix: /second\n",
                 std::nullopt},
        YamlCase{"Missing", "game:\n  exe: /x\n", std::nullopt}),
    [](const auto& param) { return std::string(param.param.what); });

// A path of one key reads top-level keys, and the single quotes keep the colon as part of the
// value.
TEST(YamlScalarTest, TopLevelKeysOfABottle) {
    const char* bottle = "Arch: win64\nCustom_Path: false\nName: 'Star: craft'\nPath: Starcraft\n"
                         "Runner: soda-7.0-9\nenvironment_variables: {}\n";
    EXPECT_EQ(YamlScalar(bottle, {"Name"}), "Star: craft");
    EXPECT_EQ(YamlScalar(bottle, {"Runner"}), "soda-7.0-9");
    EXPECT_EQ(YamlScalar(bottle, {"Missing"}), std::nullopt);
}

TEST(SteamLibraryFoldersTest, BothLayoutsWithEscapesAndComments) {
    const char* current = R"("libraryfolders"
{
	// the Steam folder itself
	"0"
	{
		"path"		"/home/p/.local/share/Steam"
		"label"		""
		"apps"
		{
			"228980"		"100"
		}
	}
	"1" { "path" "/mnt/My \"Games\"\\Steam" "contentid" "5" }
}
)";
    EXPECT_EQ(SteamLibraryFolders(current),
              (std::vector<std::string>{"/home/p/.local/share/Steam", "/mnt/My \"Games\"\\Steam"}));
    const char* older =
        "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1600000000\"\n"
        "\t\"ContentStatsID\"\t\t\"-1\"\n\t\"1\"\t\t\"/mnt/games/SteamLibrary\"\n}\n";
    EXPECT_EQ(SteamLibraryFolders(older), std::vector<std::string>{"/mnt/games/SteamLibrary"});
    // A root key other than libraryfolders, in either capitalization shown, yields no folders.
    EXPECT_TRUE(SteamLibraryFolders("\"other\" { \"path\" \"/x\" }").empty());
}

TEST(PeekTest, ReadsTheSettingFromEitherRegistryViewAndTheFileWithoutCreatingAnything) {
    TempPrefix prefix;
    const char* key = "Software\\Battle.net\\Configuration";
    // The key under Wow6432Node in a win64 registry is found by its plain path, and the registry
    // escape \xe9 comes back as the single byte E9.
    WriteFile(prefix.SystemReg(),
              SystemRegText("win64", "[Software\\\\Wow6432Node\\\\Battle.net\\\\Configuration] 1\n"
                                     "\"Server List\"=\"1.2.3.4;caf\\xe9\"\n"));
    EXPECT_EQ(PeekStoredSetting(prefix.Dir(), key, "Server List"), "1.2.3.4;caf\xe9");
    // With no architecture given, the key is read at the plain path.
    WriteFile(prefix.SystemReg(), SystemRegText("", "[Software\\\\Battle.net\\\\Configuration] 1\n"
                                                    "\"Server List\"=\"5.6.7.8\"\n"));
    EXPECT_EQ(PeekStoredSetting(prefix.Dir(), key, "Server List"), "5.6.7.8");
    // A prefix that does not exist gives std::nullopt, not an error.
    EXPECT_EQ(PeekStoredSetting(prefix.Dir() / "none", key, "Server List"), std::nullopt);

    // The outer result signals success, the inner value is empty for a missing file, and 4 caps
    // the bytes read.
    auto missing = PeekPrefixFile(prefix.Dir(), "C:\\WINDOWS\\Vantorel.dat", 4);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(*missing);
    EXPECT_FALSE(std::filesystem::exists(prefix.DataFile()));
    WriteFile(prefix.DataFile(), "record");
    auto found = PeekPrefixFile(prefix.Dir(), "C:\\WINDOWS\\Vantorel.dat", 4);
    ASSERT_TRUE(found && *found);
    EXPECT_EQ(**found, "reco"); // no more than was asked for
    // The prefix the program works on is left as it was.
    EXPECT_EQ(PrefixDir(), prefix.Dir());
}

// A file that another program keeps may be of any size: one too long for what such a file
// holds is skipped with a note, and the rest is listed; the data file is read no further
// than its record.
TEST(DiscoverPrefixesTest, AHugeFileIsSkippedAndTheRestListed) {
    TempPrefix prefix;
    const std::filesystem::path home = prefix.Dir() / "home";
    const std::filesystem::path games = home / ".config/lutris/games";
    std::filesystem::create_directories(games);
    WriteFile(games / "a-huge.yml", "game:\n  prefix: /huge\n");
    // resize_file makes a 64 GiB sparse file, so its size alone, not its content, triggers the
    // skip.
    std::filesystem::resize_file(games / "a-huge.yml", 64ull << 30); // sparse: no disk used
    WriteFile(games / "b-small.yml", "game:\n  prefix: /games/c#x\n");
    WriteFile(prefix.DataFile(), "");
    // The data file is just as large, yet reading it must stop at the 2322 bytes asked for.
    std::filesystem::resize_file(prefix.DataFile(), 64ull << 30);
    DiscoveryPlaces places;
    places.Home = home;
    places.ConfigHome = home / ".config";
    places.DataHome = home / ".local/share";
    places.DefaultWine = "wine";
    ::testing::internal::CaptureStderr();
    auto found = DiscoverPrefixes(places);
    auto record = PeekPrefixFile(prefix.Dir(), "C:\\WINDOWS\\Vantorel.dat", 2322);
    std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Path, "/games/c#x");
    // The note names the file and the limit, and only the huge YAML file is reported, not the data
    // file.
    EXPECT_EQ(said, "Vantorel: skipped: read " + (games / "a-huge.yml").string() +
                        ": it is longer than the 4194304 bytes read of such a file\n");
    ASSERT_TRUE(record && *record);
    EXPECT_EQ((*record)->size(), 2322u);
}

} // namespace
