// SPDX-License-Identifier: MIT
// A prefix made without 32-bit Wine: found from its files, and the game refused there in
// words, before Wine starts and fails on a terminal nobody sees.
#include "platform/wine/PrefixArch.h"
#include "platform/Programs.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::TempPrefix;

struct Layout {
    const char* what;
    bool hasSyswow64;
    std::vector<const char*> files; // in syswow64
    bool runs32Bit;
};

TEST(PrefixArchTest, TheSyswow64FolderTellsWhether32BitProgramsRun) {
    const Layout layouts[] = {
        {"a 32-bit prefix, or one not set up: no syswow64", false, {}, true},
        {"made while only 64-bit Wine was installed", true, {}, false},
        {"half there", true, {"ntdll.dll"}, false},
        {"a working 64-bit prefix", true, {"ntdll.dll", "kernel32.dll", "reg.exe"}, true},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.what);
        TempPrefix prefix;
        fs::path wow = prefix.DriveC() / "windows" / "syswow64";
        if (layout.hasSyswow64) {
            fs::create_directories(wow);
        }
        for (const char* file : layout.files) {
            testing_support::WriteFile(wow / file, "MZ");
        }
        EXPECT_EQ(platform::wine::PrefixRuns32Bit(prefix.Dir()), layout.runs32Bit);
        EXPECT_EQ(static_cast<bool>(platform::wine::CheckPrefixRuns32Bit(prefix.Dir())),
                  layout.runs32Bit);
    }
}

// Whether the 32-bit Wine is missing now or was only missing when the prefix was made, the
// game is not started and the player reads which it is and what mends it.
TEST(PrefixArchTest, TheGameIsNotStartedInAPrefixWithout32BitWineAndThePlayerLearnsWhy) {
    struct Case {
        const char* what;
        bool wine32Now;
        std::vector<const char*> said;
        std::vector<const char*> unsaid;
    };
    const Case cases[] = {
        {"wine32 still missing",
         false,
         {"the 32-bit Wine (wine32) is not installed", "apt-get install wine32:i386",
          "once wine32 is installed, make a new prefix", "rename it to "},
         {"wine32 is installed now"}},
        {"wine32 installed since",
         true,
         {"it was made while 32-bit Wine (wine32) was not installed", "wine32 is installed now",
          "make a new prefix", "rename it to "},
         {"apt-get"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempPrefix prefix;
        fs::create_directories(prefix.DriveC() / "windows" / "syswow64");
        fs::path log = prefix.Dir() / "wine.log";
        testing_support::WriteScript(
            prefix.Dir() / "fake-wine",
            "echo \"$@\" >> '" + log.string() + "'\n" +
                (c.wine32Now ? std::string()
                             : "[ \"$1\" != --version ] || echo 'it looks like wine32 is "
                               "missing, you should install it.' >&2\n"));
        setenv("WINE", (prefix.Dir() / "fake-wine").c_str(), 1);

        auto started = platform::StartProgram("C:\\Starcraft\\StarCraft.exe");
        ASSERT_FALSE(started);
        std::string text = started.Error().Text();
        EXPECT_NE(text.find(prefix.Dir().string()), std::string::npos) << text;
        for (const char* part : c.said) {
            EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
        }
        for (const char* part : c.unsaid) {
            EXPECT_EQ(text.find(part), std::string::npos) << part << "\n" << text;
        }
        // Wine was asked what it has, never to start the game.
        EXPECT_EQ(testing_support::ReadFile(log).find("StarCraft.exe"), std::string::npos);

        testing_support::WriteFile(prefix.DriveC() / "windows" / "syswow64" / "ntdll.dll", "MZ");
        testing_support::WriteFile(prefix.DriveC() / "windows" / "syswow64" / "kernel32.dll", "MZ");
        EXPECT_TRUE(platform::StartProgram("C:\\Starcraft\\StarCraft.exe"));
    }
}

} // namespace
