// SPDX-License-Identifier: MIT
#include "GameLocatorFixture.h"
#include "catalog/ServerData.h"
#include "gamelink/GameLocator.h"
#include "platform/Exception.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <windows.h>

// The search and the start on Windows: hidden folders, and a real program started by
// CreateProcessA in its own folder.
namespace {

namespace fs = std::filesystem;
using testing_support::GameLocatorTest;
using testing_support::ReadFile;
using testing_support::Touch;
using testing_support::WriteFile;

TEST_F(GameLocatorTest, HiddenAndSystemFoldersAreSkippedButHiddenFilesFound) {
    Touch(C() / "Hidden" / "Starcraft.exe");
    Touch(C() / "System" / "Starcraft.exe");
    ASSERT_TRUE(SetFileAttributesA("C:\\Hidden", FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesA("C:\\System", FILE_ATTRIBUTE_SYSTEM));
    if ((GetFileAttributesA("C:\\Hidden") & FILE_ATTRIBUTE_HIDDEN) == 0) {
        GTEST_SKIP() << "the file system keeps no hidden attribute on folders";
    }
    EXPECT_EQ(SearchFolder("Starcraft.exe", "C:\\"), "");
    Touch(C() / "Visible" / "Starcraft.exe");
    ASSERT_TRUE(SetFileAttributesA("C:\\Visible\\Starcraft.exe",
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(SearchFolder("Starcraft.exe", "C:\\"), "C:\\Visible\\Starcraft.exe");
}

// The stand-in for the game, built beside the tests.
fs::path StartedProgram() {
    char self[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path(self, length);
    return path.substr(0, path.find_last_of('\\') + 1) + "started_program.exe";
}

class LaunchGameWin32Test : public GameLocatorTest {
protected:
    void SetUp() override {
        CloseServerFile();
        LoadServerData();
    }
    void TearDown() override { CloseServerFile(); }

    // Puts the stand-in at a DOS path.
    void PutGame(const fs::path& path) {
        fs::create_directories(path.parent_path());
        fs::copy_file(StartedProgram(), path, fs::copy_options::overwrite_existing);
    }

    // What the program started from that folder wrote: its folder, its current folder and
    // its command line; empty when nothing was started there.
    static std::string Said(const fs::path& folder) {
        fs::path said = folder / "started.txt";
        for (int i = 0; i < 300 && !fs::exists(said); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return ReadFile(said);
    }

    std::string Launch() {
        std::string status = "unchanged";
        LaunchGame([&status](const std::string& text) { status = text; });
        return status;
    }
};

// The path is the application and, quoted, the whole command line: with spaces in it, a
// program planted at "C:\Program.exe" is not what starts.
TEST_F(LaunchGameWin32Test, TheStoredGameStartsInItsOwnFolder) {
    fs::path game = "C:\\Program Files\\Starcraft\\starcraft.exe";
    PutGame(game);
    PutGame("C:\\Program.exe");
    EXPECT_EQ(Launch(), "unchanged");
    EXPECT_EQ(Said(game.parent_path()), "C:\\Program Files\\Starcraft\\\n"
                                        "C:\\Program Files\\Starcraft\n"
                                        "\"C:\\Program Files\\Starcraft\\starcraft.exe\"\n");
    EXPECT_FALSE(fs::exists("C:\\started.txt"));
}

TEST_F(LaunchGameWin32Test, AMissingGameIsSearchedForSavedAndStartedInItsFolder) {
    fs::create_directories("C:\\Program Files\\Starcraft\\starcraft.exe"); // a folder
    PutGame("C:\\Games\\SC\\StarCraft.exe");
    EXPECT_EQ(Launch(), "unchanged");
    EXPECT_EQ(ServerData.GamePath.str(), "C:\\Games\\SC\\Starcraft.exe");
    TServerData disk{};
    std::string bytes = ReadFile(prefix.DataFile());
    std::memcpy(&disk, bytes.data(), sizeof disk);
    EXPECT_EQ(disk.GamePath.str(), "C:\\Games\\SC\\Starcraft.exe");
    EXPECT_EQ(Said("C:\\Games\\SC"),
              "C:\\Games\\SC\\\nC:\\Games\\SC\n\"C:\\Games\\SC\\Starcraft.exe\"\n");
}

TEST_F(LaunchGameWin32Test, NothingFoundClearsTheSavedPathAndStartsNothing) {
    EXPECT_EQ(Launch(), "Starcraft.exe was not found");
    EXPECT_EQ(ServerData.GamePath.str(), "");
    EXPECT_EQ(ReadFile(prefix.DataFile())[0], '\0');
}

TEST_F(LaunchGameWin32Test, AFileThatIsNoProgramIsAFailedStartWithWindowsReason) {
    fs::create_directories("C:\\Program Files\\Starcraft");
    WriteFile("C:\\Program Files\\Starcraft\\starcraft.exe", "not a program");
    try {
        Launch();
        FAIL() << "no error raised";
    } catch (const EOSError& e) {
        std::string text = e.what();
        const std::string start =
            "Starcraft could not be started from C:\\Program Files\\Starcraft\\starcraft.exe: "
            "start C:\\Program Files\\Starcraft\\starcraft.exe: ";
        EXPECT_EQ(text.rfind(start, 0), 0u) << text;
        EXPECT_GT(text.size(), start.size()) << text; // Windows' own words follow
    }
}

} // namespace
