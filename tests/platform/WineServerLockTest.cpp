// SPDX-License-Identifier: MIT
// The wineserver's lock taken as the installed Wine takes it, and refused where a folder on
// its way is not safely ours.
#include "gamelink/GameServerSetting.h"
#include "platform/Exception.h"
#include "platform/wine/WineServer.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::wine::ServerLock;
using Outcome = ServerLock::Outcome;
using testing_support::ReadFile;
using testing_support::TempPrefix;
using testing_support::WriteFile;

std::string ServerFolder(const fs::path& prefix) {
    struct stat st {};
    EXPECT_EQ(stat(prefix.c_str(), &st), 0);
    char name[64];
    std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return name;
}

// Whether another process finds byte 0 of the file write-locked, as a starting wineserver
// would.
bool LockedForOthers(const fs::path& lockFile) {
    pid_t child = fork();
    if (child == 0) {
        int fd = open(lockFile.c_str(), O_RDWR);
        flock lock{};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 1;
        _exit(fd >= 0 && fcntl(fd, F_SETLK, &lock) != 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// This machine's Wine keeps its server folder under /run/user/<uid>/wine when it can open
// /run/user/<uid>; these tests are about the other case.
bool RunUserFolderExists() {
    return access(("/run/user/" + std::to_string(getuid())).c_str(), F_OK) == 0;
}

class WineServerLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (RunUserFolderExists()) {
            GTEST_SKIP() << "Wine uses /run/user here, not the prefix's wineserver file";
        }
        unsetenv("TMPDIR");
        elsewhere = prefix.Dir() / "elsewhere";
        fs::create_directory(elsewhere);
    }
    void TearDown() override {
        for (const auto& made : madeInTmp) {
            std::error_code ec;
            fs::remove_all(made, ec);
        }
    }
    // A folder of Wine's form in /tmp, named in the prefix's wineserver file as Wine names it.
    fs::path NameFolder() {
        std::string folder = "/tmp/wine-XXXXXX";
        EXPECT_NE(mkdtemp(folder.data()), nullptr);
        madeInTmp.push_back(folder);
        WriteFile(prefix.Dir() / "wineserver", folder.substr(5));
        fs::permissions(prefix.Dir() / "wineserver", fs::perms::owner_read,
                        fs::perm_options::replace);
        return folder;
    }

    TempPrefix prefix;
    fs::path elsewhere;
    std::vector<fs::path> madeInTmp;
};

TEST_F(WineServerLockTest, WithoutTheFileItIsMadeAsWineMakesItAndTheLockTakenThere) {
    ServerLock lock;
    ASSERT_EQ(lock.Acquire(prefix.Dir()), Outcome::Taken);
    fs::path nameFile = prefix.Dir() / "wineserver";
    std::string name = ReadFile(nameFile);
    ASSERT_EQ(name.rfind("wine-", 0), 0u);
    EXPECT_EQ(name.size(), 11u); // no newline, as Wine writes it
    madeInTmp.push_back(fs::path("/tmp") / name);
    EXPECT_EQ(fs::status(nameFile).permissions(), fs::perms::owner_read);
    fs::path root = fs::path("/tmp") / name;
    EXPECT_EQ(fs::status(root).permissions(), fs::perms::owner_all);
    fs::path lockFile = root / ServerFolder(prefix.Dir()) / "lock";
    EXPECT_EQ(fs::status(lockFile.parent_path()).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(LockedForOthers(lockFile));
    EXPECT_TRUE(platform::wine::ServerRunning(prefix.Dir()));
    EXPECT_TRUE(lock.StillExcludes());
    // A Wine that found no file at the same moment writes its own name over ours.
    fs::permissions(nameFile, fs::perms::owner_write, fs::perm_options::add);
    WriteFile(nameFile, "wine-OTHER1");
    EXPECT_FALSE(lock.StillExcludes());
    lock.Release();
    EXPECT_FALSE(LockedForOthers(lockFile));
}

TEST_F(WineServerLockTest, AnExistingNameIsUsedAsWineReadsIt) {
    fs::path root = NameFolder();
    ServerLock lock;
    ASSERT_EQ(lock.Acquire(prefix.Dir()), Outcome::Taken);
    EXPECT_TRUE(LockedForOthers(root / ServerFolder(prefix.Dir()) / "lock"));
}

// Another user, or anything not quite Wine's, on the way to the lock: nothing is created
// where it leads, the lock is refused, and the value is not written past it.
TEST_F(WineServerLockTest, AFolderOrLockNotSafelyOursIsRefused) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& root, const fs::path& server)> plant;
    } cases[] = {
        {"root is a link",
         [this](const fs::path& root, const fs::path&) {
             fs::remove(root);
             fs::create_directory_symlink(elsewhere, root);
         }},
        {"server folder is a link",
         [this](const fs::path&, const fs::path& server) {
             fs::create_directory_symlink(elsewhere, server);
         }},
        {"server folder of another user",
         [](const fs::path&, const fs::path& server) {
             fs::create_directory(server);
             fs::permissions(server, fs::perms::owner_all, fs::perm_options::replace);
             ASSERT_EQ(chown(server.c_str(), 65534, 65534), 0);
         }},
        {"server folder open to others",
         [](const fs::path&, const fs::path& server) {
             fs::create_directory(server);
             fs::permissions(server, fs::perms::owner_all | fs::perms::others_exec,
                             fs::perm_options::replace);
         }},
        {"server folder open to its group",
         [](const fs::path&, const fs::path& server) {
             fs::create_directory(server);
             fs::permissions(server, fs::perms::owner_all | fs::perms::group_exec,
                             fs::perm_options::replace);
         }},
        {"root open to its group",
         [](const fs::path& root, const fs::path&) {
             fs::permissions(root, fs::perms::group_read | fs::perms::group_exec,
                             fs::perm_options::add);
         }},
        {"lock of another user",
         [](const fs::path&, const fs::path& server) {
             fs::create_directory(server);
             fs::permissions(server, fs::perms::owner_all, fs::perm_options::replace);
             testing_support::WriteFile(server / "lock", "");
             ASSERT_EQ(chown((server / "lock").c_str(), 65534, 65534), 0);
         }},
        {"root of another user",
         [](const fs::path& root, const fs::path&) {
             ASSERT_EQ(chown(root.c_str(), 65534, 65534), 0);
         }},
        {"lock is a link",
         [this](const fs::path&, const fs::path& server) {
             fs::create_directory(server);
             fs::permissions(server, fs::perms::owner_all, fs::perm_options::replace);
             fs::create_symlink(elsewhere / "planted", server / "lock");
         }},
    };
    std::string before = testing_support::SystemRegText("win64");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path root = NameFolder();
        c.plant(root, root / ServerFolder(prefix.Dir()));
        ServerLock lock;
        EXPECT_EQ(lock.Acquire(prefix.Dir()), Outcome::Uncertain);
        EXPECT_FALSE(lock.Reason().Path.empty());
        WriteFile(prefix.SystemReg(), before);
        try {
            WriteGameServerSetting("203.0.113.1"); // the other road: Wine, missing here
            ADD_FAILURE() << "written";
        } catch (const ERegistryException& e) {
            EXPECT_STREQ(e.what(), "Failed to set data for 'Server List'");
        }
        EXPECT_EQ(ReadFile(prefix.SystemReg()), before);
        EXPECT_TRUE(fs::is_empty(elsewhere));
        std::error_code ec;
        fs::remove_all(root, ec);
    }
}

// The name file another user made in the prefix (only root can, as the prefix is ours)
// names a folder of theirs: neither a lock to take nor a server to find there.
TEST_F(WineServerLockTest, ANameFileOfAnotherUserIsNotFollowed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs a second user";
    }
    fs::path root = NameFolder();
    ASSERT_EQ(chown((prefix.Dir() / "wineserver").c_str(), 65534, 65534), 0);
    ServerLock lock;
    EXPECT_EQ(lock.Acquire(prefix.Dir()), Outcome::Uncertain);
    EXPECT_EQ(lock.Reason().Text(), "use " + (prefix.Dir() / "wineserver").string() +
                                        ": owned by user 65534, not by this user");
    for (const auto& dir : platform::wine::ServerDirs(prefix.Dir())) {
        EXPECT_NE(dir.parent_path(), root);
    }
}

TEST_F(WineServerLockTest, ANameFileWineWouldReplaceIsNoLockToRelyOn) {
    NameFolder();
    fs::permissions(prefix.Dir() / "wineserver", fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    ServerLock lock;
    EXPECT_EQ(lock.Acquire(prefix.Dir()), Outcome::Uncertain);
}

} // namespace
