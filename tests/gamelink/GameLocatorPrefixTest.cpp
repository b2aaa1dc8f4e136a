// SPDX-License-Identifier: MIT
#include "GameLocatorFixture.h"
#include "catalog/ServerData.h"
#include "gamelink/GameLocator.h"
#include "platform/DosFiles.h"
#include "platform/Exception.h"
#include "platform/RecordFile.h"
#include "platform/wine/Prefix.h"
#include "support/RealWine.h"
#include "support/TempPrefix.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

// The search and the start in the Wine prefix: its drives and their types, host links,
// pseudo file systems and names, and the game started through wine.
namespace {

namespace fs = std::filesystem;
using testing_support::GameLocatorTest;
using testing_support::ReadFile;
using testing_support::TempPrefix;
using testing_support::Touch;
using testing_support::WriteFile;

bool SetDosAttributes(const fs::path& path, const char* value) {
    return setxattr(path.c_str(), "user.DOSATTRIB", value, std::strlen(value), 0) == 0;
}

void SetDriveTypes(const TempPrefix& prefix, const std::string& values) {
    WriteFile(prefix.SystemReg(),
              testing_support::SystemRegText(
                  "win64", "\n[Software\\\\Wine\\\\Drives] 1700000000\n" + values));
}

TEST_F(GameLocatorTest, HiddenFoldersAreSkippedButHiddenFilesFound) {
    Touch(C() / ".cache" / "Starcraft.exe");
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "");
    Touch(C() / "Hidden" / "Starcraft.exe");
    Touch(C() / "System" / "Starcraft.exe");
    if (!SetDosAttributes(C() / "Hidden", "0x2") || !SetDosAttributes(C() / "System", "0x4")) {
        GTEST_SKIP() << "no extended attributes on this file system";
    }
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "");
    Touch(C() / "Visible" / "Starcraft.exe");
    ASSERT_TRUE(SetDosAttributes(C() / "Visible" / "Starcraft.exe", "0x6"));
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "C:\\Visible\\Starcraft.exe");
}

TEST_F(GameLocatorTest, DrivesAreSearchedInLetterOrderAndOnlyWhenFixed) {
    fs::path d = prefix.Dir() / "disk-d";
    fs::path e = prefix.Dir() / "disk-e";
    prefix.AddDrive('d', d);
    prefix.AddDrive('e', e);
    prefix.AddDrive('a', prefix.Dir() / "floppy");
    prefix.AddDrive('b', prefix.Dir() / "floppy-b");
    Touch(prefix.Dir() / "floppy" / "Starcraft.exe");
    Touch(prefix.Dir() / "floppy-b" / "Starcraft.exe");
    Touch(e / "Starcraft.exe");
    Touch(d / "Games" / "Starcraft.exe");
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "D:\\Games\\Starcraft.exe");
    Touch(C() / "Deep" / "er" / "Starcraft.exe");
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "C:\\Deep\\er\\Starcraft.exe");

    for (const char* kind : {"cdrom", "Network", "floppy", "ramdisk"}) {
        fs::remove_all(C() / "Deep");
        SetDriveTypes(prefix, std::string("\"d:\"=\"") + kind + "\"\n\"e:\"=\"hd\"\n");
        EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "E:\\Starcraft.exe") << kind;
    }
    SetDriveTypes(prefix, "\"d:\"=\"cdrom\"\n\"e:\"=\"cdrom\"\n");
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), ""); // a: and b: are floppies, never searched
}

TEST_F(GameLocatorTest, LinkCyclesEndAndThePrefixItselfIsNeverListed) {
    fs::create_directories(C() / "loop");
    fs::create_directory_symlink("..", C() / "loop" / "up");
    fs::create_directory_symlink(C(), C() / "again");
    fs::create_directory_symlink(C() / "missing", C() / "dangling");
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "");
    // A drive whose tree holds a link to the prefix: Wine never lists the prefix.
    SetDriveTypes(prefix, "\"c:\"=\"cdrom\"\n");
    Touch(C() / "Starcraft.exe");
    prefix.AddDrive('p', prefix.Dir() / "outer");
    fs::create_directory_symlink(prefix.Dir(), prefix.Dir() / "outer" / "pfx");
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "");
    Touch(prefix.Dir() / "outer" / "Starcraft.exe");
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "P:\\Starcraft.exe");
}

TEST_F(GameLocatorTest, PseudoFileSystemsAreNeverEnteredWhereverALinkLeads) {
    // /proc/self/cwd leads back to this process's folder, which holds a game.
    fs::path elsewhere = prefix.Dir() / "elsewhere";
    Touch(elsewhere / "Starcraft.exe");
    fs::path old = fs::current_path();
    fs::current_path(elsewhere);
    fs::create_directory_symlink("/proc/self", C() / "proc_self");
    prefix.AddDrive('d', "/proc/self");
    std::string onC = FindOnFixedDrives("Starcraft.exe");
    std::string onD = SearchFolder("Starcraft.exe", "D:\\");
    fs::current_path(old);
    EXPECT_EQ(onC, "");
    EXPECT_EQ(onD, "");
    Touch(C() / "Real" / "Starcraft.exe"); // the search went on past the link
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "C:\\Real\\Starcraft.exe");
}

// Folder names as the game's "A" calls give them: a path through a name that Windows-1252
// cannot hold, or through a look-alike, would name another file or none under Wine.
TEST_F(GameLocatorTest, AFoundPathAlwaysNamesTheFileFound) {
    struct Case {
        std::vector<std::string> folders; // the game in the first, the others empty
        std::string found;
    } cases[] = {
        {{"G\u00e4mes 1.0 (x86)"}, "C:\\Odd\\G\xe4mes 1.0 (x86)\\Starcraft.exe"},
        {{"\u20ac uro"}, "C:\\Odd\\\x80 uro\\Starcraft.exe"},
        {{"\xc0\xae\xc0\xae"}, ""}, // an overlong "..", no parent folder
        {{"\xc0\xae"}, ""},
        {{"\u0416ar"}, ""},
        {{"\u0416ar", "?ar"}, ""}, // Wine cannot open "?ar" even where one exists
        {{"bad\xff"}, ""},
        {{"emoji\U0001F600"}, ""},
        {{"\u0100b"}, ""},       // listed as "Ab", which names nothing
        {{"\u0100b", "ab"}, ""}, // or names another folder
        {{"a\uff3cb"}, ""},      // a look-alike of '\\'
        {{"dot."}, ""},          // Wine drops the dot and looks for "dot"
        {{"dot.", "DOT"}, ""},
        {{"tab\tname"}, ""},
    };
    for (const auto& c : cases) {
        for (const auto& folder : c.folders) {
            fs::create_directories(C() / "Odd" / folder);
        }
        Touch(C() / "Odd" / c.folders.front() / "Starcraft.exe");
        std::string found = SearchFolder("Starcraft.exe", "C:\\Odd\\");
        EXPECT_EQ(found, c.found) << c.folders.front();
        if (!found.empty()) {
            EXPECT_EQ(platform::wine::MapDosPath(found), prefix.Dir() / "dosdevices" / "c:" /
                                                             "Odd" / c.folders.front() /
                                                             "Starcraft.exe");
        }
        fs::remove_all(C() / "Odd");
    }
    EXPECT_FALSE(platform::DosFileExists("C:\\?ar\\x"));
}

TEST_F(GameLocatorTest, UnreadableFoldersArePassedOver) {
    Touch(C() / "Locked" / "Inside" / "Starcraft.exe");
    Touch(C() / "Open" / "Starcraft.exe");
    // Readable by all, and written by root alone, as the folders a player's game lies in.
    fs::permissions(prefix.Dir(), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    fs::permissions(C() / "Locked", fs::perms::none, fs::perm_options::replace);
    int result = testing_support::RunUnprivileged(
        [] { return FindOnFixedDrives("Starcraft.exe") == "C:\\Open\\Starcraft.exe" ? 0 : 1; });
    EXPECT_EQ(result, 0);
}

TEST_F(GameLocatorTest, AFolderLinkIsFollowed) {
    fs::path elsewhere = prefix.Dir() / "elsewhere";
    Touch(elsewhere / "Games" / "Starcraft.exe");
    fs::create_directory_symlink(elsewhere, C() / "Link");
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "C:\\Link\\Games\\Starcraft.exe");
}

TEST_F(GameLocatorTest, DotFoldersAreSearchedWhenThePrefixShowsThem) {
    Touch(C() / ".games" / "Starcraft.exe");
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "");
    WriteFile(prefix.Dir() / "user.reg",
              "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-"
              "1000\n\n#arch=win64\n\n[Software\\\\Wine] 1700000000\n#time=1d9f3c2a0000000\n"
              "\"ShowDotFiles\"=\"Y\"\n");
    EXPECT_EQ(FindOnFixedDrives("Starcraft.exe"), "C:\\.games\\Starcraft.exe");
}

// What the search returns, and what it said on standard error meanwhile.
std::pair<std::string, std::string> SearchTelling() {
    ::testing::internal::CaptureStderr();
    std::string found = FindOnFixedDrives("Starcraft.exe");
    return {found, ::testing::internal::GetCapturedStderr()};
}

// A copy of the game that someone else could have put there or changed: passed over, and
// the search goes on to the next. What this user and root alone can change is taken.
TEST_F(GameLocatorTest, OnlyAProgramNoOtherUserCouldHavePlantedIsTaken) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs a second user";
    }
    const uid_t other = 65534; // nobody, in group nogroup, which other accounts share
    fs::path elsewhere = prefix.Dir() / "elsewhere";
    struct Case {
        const char* name;
        std::function<void(const fs::path& game)> plant; // game: C:\A\Starcraft.exe
        bool taken;
    } cases[] = {
        {"the file is another user's",
         [&](const fs::path& game) { ASSERT_EQ(chown(game.c_str(), other, other), 0); }, false},
        {"its folder is another user's",
         [&](const fs::path& game) {
             ASSERT_EQ(chown(game.parent_path().c_str(), other, other), 0);
         },
         false},
        {"a folder above is another user's",
         [&](const fs::path& game) {
             fs::create_directory(game.parent_path() / "B");
             fs::rename(game, game.parent_path() / "B" / "Starcraft.exe");
             ASSERT_EQ(chown(game.parent_path().c_str(), other, other), 0);
         },
         false},
        {"every user may write the file",
         [](const fs::path& game) {
             fs::permissions(game, fs::perms::others_write, fs::perm_options::add);
         },
         false},
        {"every user may write its folder",
         [](const fs::path& game) {
             fs::permissions(game.parent_path(), fs::perms::all, fs::perm_options::replace);
         },
         false},
        {"a group of other users may write its folder",
         [&](const fs::path& game) {
             ASSERT_EQ(chown(game.parent_path().c_str(), 0, other), 0);
             fs::permissions(game.parent_path(), fs::perms::group_write, fs::perm_options::add);
         },
         false},
        {"a sticky folder open to all, the file another user's",
         [&](const fs::path& game) {
             fs::permissions(game.parent_path(), fs::perms::all | fs::perms::sticky_bit,
                             fs::perm_options::replace);
             ASSERT_EQ(chown(game.c_str(), other, other), 0);
         },
         false},
        {"a link of another user's on the way",
         [&](const fs::path& game) {
             fs::create_directories(elsewhere);
             fs::rename(game, elsewhere / "Starcraft.exe");
             fs::create_directory_symlink(elsewhere, game.parent_path() / "L");
             ASSERT_EQ(lchown((game.parent_path() / "L").c_str(), other, other), 0);
         },
         false},
        {"a link on the way to a folder every user may write",
         [&](const fs::path& game) {
             fs::create_directories(elsewhere);
             fs::permissions(elsewhere, fs::perms::all, fs::perm_options::replace);
             fs::rename(game, elsewhere / "Starcraft.exe");
             fs::create_directory_symlink(elsewhere, game.parent_path() / "L");
         },
         false},
        {"a sticky folder open to all, the file this user's",
         [](const fs::path& game) {
             fs::permissions(game.parent_path(), fs::perms::all | fs::perms::sticky_bit,
                             fs::perm_options::replace);
         },
         true},
        {"a group that holds this user alone may write both",
         [](const fs::path& game) {
             ASSERT_EQ(chown(game.parent_path().c_str(), 0, 0), 0); // root's group: root alone
             fs::permissions(game.parent_path(), fs::perms::group_write, fs::perm_options::add);
             fs::permissions(game, fs::perms::group_write, fs::perm_options::add);
         },
         true},
        {"a link of this user's to a folder of this user's",
         [&](const fs::path& game) {
             fs::create_directories(elsewhere);
             fs::rename(game, elsewhere / "Starcraft.exe");
             fs::create_directory_symlink(elsewhere, game.parent_path() / "L");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(C() / "A");
        fs::remove_all(elsewhere);
        fs::path game = C() / "A" / "Starcraft.exe";
        Touch(game);
        Touch(C() / "Z" / "Starcraft.exe");
        c.plant(game);
        auto [found, said] = SearchTelling();
        if (c.taken) {
            EXPECT_EQ(found.rfind("C:\\A\\", 0), 0u) << found;
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(found, "C:\\Z\\Starcraft.exe");
        }
    }
}

// The search goes through the whole disk by Z:, and must still find a game the user keeps
// in their home; another user's home, with their prefixes and the drive links in them, is
// never entered, so nothing there is even looked at.
TEST_F(GameLocatorTest, AnotherUsersTreeIsNotEnteredAndTheUsersHomeIsSearched) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs a second user";
    }
    fs::path disk = prefix.Dir() / "disk"; // stands in for the host's "/"
    prefix.AddDrive('z', disk);
    fs::path theirs = disk / "home" / "another";
    fs::path mine = disk / "home" / "player";
    // Their prefix links a drive to a place that holds a game root put there.
    Touch(disk / "opt" / "game" / "Starcraft.exe");
    fs::permissions(disk / "opt", fs::perms::none, fs::perm_options::replace); // not by Z:
    fs::create_directories(theirs / "Games" / "pfx" / "dosdevices");
    fs::create_directory_symlink(disk / "opt" / "game",
                                 theirs / "Games" / "pfx" / "dosdevices" / "d:");
    Touch(theirs / "Games" / "Starcraft.exe");
    for (auto it = fs::recursive_directory_iterator(theirs);
         it != fs::recursive_directory_iterator(); ++it) {
        ASSERT_EQ(lchown(it->path().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    Touch(mine / "Games" / "Starcraft" / "Starcraft.exe");
    auto [found, said] = SearchTelling();
    EXPECT_EQ(found, "Z:\\home\\player\\Games\\Starcraft\\Starcraft.exe");
    EXPECT_EQ(said, "");
}

constexpr std::chrono::milliseconds kShortWatch{100};

class LaunchGameTest : public GameLocatorTest {
protected:
    void SetUp() override {
        CloseServerFile();
        LoadServerData();
        fakeWine = prefix.Dir() / "fake wine";
        log = prefix.Dir() / "launched";
        // Records its arguments, one a line, its prefix and folder, once the test lets it
        // go on (or after ten seconds at the latest).
        release = prefix.Dir() / "release";
        testing_support::WriteScript(fakeWine,
                                     "for i in $(seq 200); do [ -e '" + release.string() +
                                         "' ] && break; sleep 0.05; done\n"
                                         "{ for a in \"$@\"; do echo \"arg:$a\"; done; "
                                         "echo \"prefix:$WINEPREFIX\"; echo \"cwd:$(pwd)\"; } > '" +
                                         log.string() + ".tmp'\nmv '" + log.string() + ".tmp' '" +
                                         log.string() + "'\n");
        setenv("WINE", fakeWine.c_str(), 1);
    }
    void TearDown() override { CloseServerFile(); }

    std::string Launched() {
        WriteFile(release, "");
        for (int i = 0; i < 500 && !fs::exists(log); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ReadFile(log);
    }

    // A short watch: these tests are not about it.
    std::string Launch() {
        std::string status = "unchanged";
        LaunchGame([&status](const std::string& text) { status = text; }, {}, kShortWatch);
        return status;
    }

    fs::path fakeWine;
    fs::path log;
    fs::path release;
};

TEST_F(LaunchGameTest, AStoredPathThatExistsIsStartedAsOneArgumentWithoutWaiting) {
    Touch(C() / "Program Files" / "Starcraft" / "starcraft.exe");
    Touch(C() / "Elsewhere" / "Starcraft.exe");
    EXPECT_EQ(Launch(), "unchanged");
    // The launch returned while the started program still waits for its release.
    EXPECT_FALSE(fs::exists(log));
    EXPECT_EQ(Launched(),
              "arg:C:\\Program Files\\Starcraft\\starcraft.exe\nprefix:" + prefix.Dir().string() +
                  "\ncwd:" + fs::current_path().string() + "\n");
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1); // nothing left for us to reap
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(LaunchGameTest, AMissingOrFolderPathIsSearchedForAndTheFindSaved) {
    fs::create_directories(C() / "Program Files" / "Starcraft" / "starcraft.exe"); // a folder
    Touch(C() / "Games" / "SC" / "StarCraft.exe");
    EXPECT_EQ(Launch(), "unchanged");
    EXPECT_EQ(ServerData.GamePath.str(), "C:\\Games\\SC\\Starcraft.exe");
    TServerData disk{};
    std::string bytes = ReadFile(prefix.DataFile());
    std::memcpy(&disk, bytes.data(), sizeof disk);
    EXPECT_EQ(disk.GamePath.str(), "C:\\Games\\SC\\Starcraft.exe");
    EXPECT_EQ(Launched(), "arg:C:\\Games\\SC\\Starcraft.exe\nprefix:" + prefix.Dir().string() +
                              "\ncwd:" + fs::current_path().string() + "\n");
}

TEST_F(LaunchGameTest, NothingFoundClearsTheSavedPathAndSaysSo) {
    EXPECT_EQ(Launch(), "Starcraft.exe was not found");
    EXPECT_EQ(ServerData.GamePath.str(), "");
    std::string bytes = ReadFile(prefix.DataFile());
    EXPECT_EQ(bytes[0], '\0');
    WriteFile(release, ""); // a program started now would write at once
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_FALSE(fs::exists(log));
    Touch(C() / "Later" / "Starcraft.exe"); // the next press searches again
    EXPECT_EQ(Launch(), "unchanged");
    EXPECT_EQ(ServerData.GamePath.str(), "C:\\Later\\Starcraft.exe");
    EXPECT_NE(Launched(), "");
}

// The search can take long: an entry another copy of the program added meanwhile is kept
// when the path found is saved.
TEST_F(LaunchGameTest, ASearchSavesItsFindIntoWhatAnotherWriterLeftMeanwhile) {
    for (int i = 0; i < 600; ++i) {
        fs::create_directories(C() / ("f" + std::to_string(i)));
    }
    Touch(C() / "zz" / "Starcraft.exe"); // listed last, after the first beat
    bool written = false;
    auto theirs = [&written] {
        if (written) {
            return;
        }
        written = true;
        TServerData record = ServerData;
        record.ServerNames[5] = "FromB";
        record.ServerIPs[5] = "192.0.2.5";
        platform::RecordFile other(ServerFilePath);
        ASSERT_TRUE(other.Replace(&record, sizeof record));
    };
    LaunchGame([](const std::string&) {}, theirs, kShortWatch);
    ASSERT_TRUE(written);
    CloseServerFile();
    LoadServerData(); // what the next start reads
    EXPECT_EQ(ServerData.GamePath.str(), "C:\\zz\\Starcraft.exe");
    EXPECT_EQ(ServerData.ServerNames[5].str(), "FromB");
    EXPECT_NE(Launched(), "");
}

TEST_F(LaunchGameTest, AFoundPathIsStoredUpTo80CharactersAndStartedWhateverItsLength) {
    // "C:\\S\\" + folder + "\\Starcraft.exe" is the folder's length and 19.
    for (std::size_t length : {80u, 81u, 107u}) {
        fs::remove_all(C() / "S");
        std::string folder(length - 19, 'x');
        Touch(C() / "S" / folder / "Starcraft.exe");
        std::string path = "C:\\S\\" + folder + "\\Starcraft.exe";
        ASSERT_EQ(path.size(), length);
        fs::remove(log);
        fs::remove(release);
        EXPECT_EQ(Launch(), "unchanged") << length;
        EXPECT_EQ(ServerData.GamePath.str(), length <= 80 ? path : "") << length;
        EXPECT_EQ(Launched().substr(0, length + 5), "arg:" + path + "\n") << length;
    }
}

TEST_F(LaunchGameTest, AFailedStartIsAnError) {
    Touch(C() / "Program Files" / "Starcraft" / "starcraft.exe");
    setenv("WINE", (prefix.Dir() / "no-such-wine").c_str(), 1);
    try {
        Launch();
        FAIL() << "no error raised";
    } catch (const EOSError& e) {
        EXPECT_NE(
            std::string(e.what()).find("Starcraft could not be started from C:\\Program Files"),
            std::string::npos)
            << e.what();
        EXPECT_TRUE(std::string(e.what()).ends_with("no-such-wine: No such file or directory"))
            << e.what();
    }
}

std::string LaunchError(std::chrono::milliseconds watch = platform::StartWatch) {
    try {
        LaunchGame([](const std::string&) {}, {}, watch);
    } catch (const EOSError& e) {
        return e.what();
    }
    return "";
}

// Wine that refuses the game ends at once with a failure: that is a failed start, told with
// Wine's last words. One that ends well says nothing.
TEST_F(LaunchGameTest, AWineThatFailsAtOnceIsAnErrorWithItsLastWords) {
    Touch(C() / "Program Files" / "Starcraft" / "starcraft.exe");
    fs::path failing = prefix.Dir() / "failing wine";
    testing_support::WriteScript(failing, "echo 'first noise' >&2\n"
                                          "echo 'it looks like wine32 is missing' >&2\n"
                                          "echo 'wine: failed to load ntdll.dll' >&2\nexit 53\n");
    setenv("WINE", failing.c_str(), 1);
    std::string text = LaunchError();
    EXPECT_EQ(text,
              "Starcraft could not be started from C:\\Program Files\\Starcraft\\starcraft.exe: "
              "run " +
                  failing.string() +
                  ": it ended with exit status 53:\nfirst noise\nit looks like wine32 is "
                  "missing\nwine: failed to load ntdll.dll");
    fs::path fine = prefix.Dir() / "fine wine";
    testing_support::WriteScript(fine, "echo 'fixme: harmless' >&2\nexit 0\n");
    setenv("WINE", fine.c_str(), 1);
    EXPECT_EQ(LaunchError(), "");
}

TEST_F(LaunchGameTest, AGameThatKeepsRunningIsLeftRunningAndShowsNothing) {
    Touch(C() / "Program Files" / "Starcraft" / "starcraft.exe");
    fs::path pidFile = prefix.Dir() / "pid";
    fs::path running = prefix.Dir() / "running wine";
    testing_support::WriteScript(
        running, "echo $$ > '" + pidFile.string() + "'\nfor i in $(seq 200); do [ -e '" +
                     release.string() + "' ] && break; sleep 0.05; done\n");
    setenv("WINE", running.c_str(), 1);
    EXPECT_EQ(LaunchError(kShortWatch), "");
    pid_t pid = static_cast<pid_t>(std::stol(ReadFile(pidFile)));
    EXPECT_EQ(kill(pid, 0), 0); // still running after the call returned
    WriteFile(release, "");
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1); // and never ours to reap
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(LaunchGameTest, NoWineOnThePathIsAnErrorThatNamesIt) {
    Touch(C() / "Program Files" / "Starcraft" / "starcraft.exe");
    unsetenv("WINE");
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (prefix.Dir() / "empty").c_str(), 1);
    std::string text = LaunchError();
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_NE(text.find("start wine: wine is not on the PATH, and WINE does not name it"),
              std::string::npos)
        << text;
}

// Wine that fails a while after the start (loading a broken prefix takes time) still fails
// within the watch.
TEST_F(LaunchGameTest, AWineThatFailsAfterAWhileIsAFailedStart) {
    Touch(C() / "Program Files" / "Starcraft" / "starcraft.exe");
    fs::path slow = prefix.Dir() / "slow wine";
    testing_support::WriteScript(slow, "sleep 1.5\necho 'wine: could not load kernel32' >&2\n"
                                       "exit 9\n");
    setenv("WINE", slow.c_str(), 1);
    std::string text = LaunchError();
    EXPECT_EQ(text.rfind("Starcraft could not be started from C:\\Program Files\\Starcraft\\"
                         "starcraft.exe: run " +
                             slow.string() + ": it ended with exit status 9:\n",
                         0),
              0u)
        << text;
    EXPECT_TRUE(text.ends_with("wine: could not load kernel32")) << text;
}

// A stored game that another user could have put there is not started: the launch goes on
// as for a missing game, and says why on standard error.
TEST_F(LaunchGameTest, AStoredGameAnotherUserCouldHavePlantedIsNotStarted) {
    fs::path shared = C() / "Shared";
    Touch(shared / "Starcraft.exe");
    fs::permissions(shared, fs::perms::all, fs::perm_options::replace); // anyone may write it
    ServerData.GamePath = "C:\\Shared\\Starcraft.exe";
    ::testing::internal::CaptureStderr();
    std::string status = Launch();
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, "Starcraft.exe was not found");
    EXPECT_EQ(ServerData.GamePath.str(), "");
    EXPECT_EQ(ReadFile(prefix.DataFile())[0], '\0');
    EXPECT_NE(said.find("Starcraft is not started from C:\\Shared\\Starcraft.exe"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(shared.string() + ": every user may change it"), std::string::npos) << said;
    WriteFile(release, "");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_FALSE(fs::exists(log));

    Touch(C() / "Mine" / "Starcraft.exe"); // the user's own copy is found instead
    ServerData.GamePath = "C:\\Shared\\Starcraft.exe";
    EXPECT_EQ(Launch(), "unchanged");
    EXPECT_EQ(ServerData.GamePath.str(), "C:\\Mine\\Starcraft.exe");
    EXPECT_EQ(Launched().rfind("arg:C:\\Mine\\Starcraft.exe\n", 0), 0u);
}

// The game's own program under real Wine, as a player has it: a 32-bit program in a folder
// whose name has a letter beyond ASCII, spaces and brackets, found by the search and
// started; and a file that is no program, refused by Wine in its own words.
TEST(LaunchGameRealWineTest, TheRealWineStartsAFoundGameInAnOddFolderAndRefusesANonProgram) {
    testing_support::UseRealWine wine;
    if (!wine.Available()) {
        GTEST_SKIP() << "wine is not installed";
    }
    fs::path c = *testing_support::RealWinePrefix() / "drive_c";
    fs::path hostname = c / "windows" / "syswow64" / "hostname.exe";
    if (!fs::exists(hostname)) {
        GTEST_SKIP() << "the prefix has no 32-bit programs";
    }
    fs::path folder = c / "G\u00e4mes 1.0 (x86)";
    fs::create_directories(folder);
    fs::copy_file(hostname, folder / "Starcraft.exe");
    fs::path out = fs::temp_directory_path() / ("vantorel-launch-" + std::to_string(getpid()));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        ServerData.GamePath = "";
        ServerFile = TServerFile{};
        try {
            LaunchGame([](const std::string&) { _exit(2); });
        } catch (...) {
            _exit(3);
        }
        _exit(ServerData.GamePath == "C:\\G\xe4mes 1.0 (x86)\\Starcraft.exe" ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string printed;
    for (int i = 0; i < 300 && printed.find('\n') == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        printed = ReadFile(out);
    }
    EXPECT_GT(printed.size(), 1u); // the machine's name: Wine ran the program found
    fs::remove(out);

    WriteFile(folder / "Starcraft.exe", "not a program");
    ServerData.GamePath = "C:\\G\xe4mes 1.0 (x86)\\Starcraft.exe";
    ServerFile = TServerFile{};
    std::string text = LaunchError();
    fs::remove_all(folder);
    // Said in UTF-8, as every error is, whatever the record's code page.
    EXPECT_EQ(
        text.rfind("Starcraft could not be started from C:\\G\xc3\xa4mes 1.0 (x86)\\Starcraft.exe: "
                   "run wine: it ended with exit status ",
                   0),
        0u)
        << text;
    EXPECT_NE(text.find("Application could not be started"), std::string::npos) << text;
}

// The game is a 32-bit program: the 64-bit Wine alone cannot start it.
class LaunchGameWineTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LaunchGameWineTest, TheRealWineStartsTheStoredProgram) {
    testing_support::UseRealWine wine;
    if (!wine.Available()) {
        GTEST_SKIP() << "wine is not installed";
    }
    const std::string program = GetParam();
    ASSERT_TRUE(platform::DosFileExists(program))
        << program << " is not in the test prefix: is 32-bit Wine (wine32:i386) installed?";
    // hostname.exe prints the machine's name: output proves Wine ran it.
    fs::path out = fs::temp_directory_path() / ("vantorel-launch-" + std::to_string(getpid()));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        ServerData.GamePath = program;
        ServerFile = TServerFile{};
        try {
            LaunchGame([](const std::string&) { _exit(2); });
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Only the started program writes to that file; its one line is the machine's name.
    std::string printed;
    for (int i = 0; i < 300 && printed.find('\n') == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        printed = ReadFile(out);
    }
    EXPECT_GT(printed.size(), 1u);
    fs::remove(out);
}

INSTANTIATE_TEST_SUITE_P(Bitness, LaunchGameWineTest,
                         ::testing::Values("C:\\windows\\system32\\hostname.exe",
                                           "C:\\windows\\syswow64\\hostname.exe"),
                         [](const auto& param) {
                             return param.index == 0 ? "Program64Bit" : "Program32Bit";
                         });

} // namespace
