// SPDX-License-Identifier: MIT
#include "ServerDataFileFixture.h"
#include "catalog/Catalog.h"
#include "catalog/DefaultServers.h"
#include "catalog/ServerData.h"
#include "platform/Exception.h"
#include "platform/Process.h"
#include "support/TempPrefix.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <random>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The data file in the Wine prefix: its host files, permissions and links, the prefix's own
// set-up, and saves killed part way.
namespace {

namespace fs = std::filesystem;
using testing_support::FactoryImage;
using testing_support::FillRecord;
using testing_support::MemoryImage;
using testing_support::PutText;
using testing_support::ReadFile;
using testing_support::RecordIsWholeSave;
using testing_support::ServerDataFileTest;
using testing_support::TempPrefix;
using testing_support::WriteFile;

// Renaming the folder to "Windows" and writing the file as "VANTOREL.DAT" checks that loading
// matches both names regardless of case. The game path read back proves this file was used, and
// the missing "Vantorel.dat" shows no second, lower-case file was created beside it.
TEST_F(ServerDataFileTest, DataFileIsFoundWithoutRegardToCase) {
    fs::rename(prefix.DriveC() / "windows", prefix.DriveC() / "Windows");
    std::string image = PutText(FactoryImage(), 0, "D:\\Games\\StarCraft.exe");
    WriteFile(prefix.DriveC() / "Windows" / "VANTOREL.DAT", image);
    LoadServerData();
    EXPECT_EQ(ServerData.GamePath.str(), "D:\\Games\\StarCraft.exe");
    EXPECT_FALSE(fs::exists(prefix.DriveC() / "Windows" / "Vantorel.dat"));
}

// The read-only file must still load its four factory entries. A later change stays in memory, and
// the failed save is reported rather than lost. The child's return code names the first step that
// went wrong: 1 for the load, 2 for the in-memory add and 3 for the save failure's text.
TEST_F(ServerDataFileTest, ReadOnlyFileStillShowsItsCatalogAndSavesFailLoudly) {
    WriteFile(prefix.DataFile(), FactoryImage());
    fs::permissions(prefix.DataFile(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    // This is called before the child drops its rights; the data file itself stays read-only for
    // every class of user.
    prefix.OpenToEveryone();
    int result = testing_support::RunUnprivileged([] {
        LoadServerData();
        if (CountListedServers() != 4 || !(ServerData.CurrentServer == "Battle.net (Default)")) {
            return 1;
        }
        AddServer("Mine", "192.0.2.1");
        if (CountListedServers() != 5) {
            return 2; // the change stays in memory
        }
        auto failure = TakeSaveFailure();
        if (!failure || failure->find("Cannot save file C:\\WINDOWS\\Vantorel.dat: ") != 0) {
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(result, 0);
    // After the unprivileged run, both the bytes and the mode bits must be exactly as they were
    // written, so the refused save touched nothing.
    EXPECT_EQ(ReadFile(prefix.DataFile()), FactoryImage());
    EXPECT_EQ(fs::status(prefix.DataFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// The data file is a symbolic link to a file elsewhere with mode 0640. A save must write through
// the link: the link stays a link, the target keeps its mode and the target ends up holding the
// in-memory record.
TEST_F(ServerDataFileTest, SaveKeepsTheFilesPermissionsAndLinks) {
    fs::path real = prefix.Dir() / "elsewhere.dat";
    WriteFile(real, FactoryImage());
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                    fs::perm_options::replace);
    fs::create_symlink(real, prefix.DataFile());
    LoadServerData();
    AddServer("Mine", "192.0.2.1");
    EXPECT_TRUE(fs::is_symlink(prefix.DataFile()));
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(ReadFile(real), MemoryImage());
}

// Without the dosdevices "c:" link there is no drive C, so the load throws EFCreateError with the
// DOS path. The file stays Unbound, later saves are skipped without recording a failure, and no
// file appears.
TEST_F(ServerDataFileTest, NoDriveCMeansTheFileCannotBeCreated) {
    fs::remove(prefix.Dir() / "dosdevices" / "c:");
    try {
        LoadServerData();
        FAIL() << "no error raised";
    } catch (const EFCreateError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file C:\\WINDOWS\\Vantorel.dat");
    }
    EXPECT_EQ(ServerFile.State, TFileState::Unbound);
    AddServer("Mine", "192.0.2.1"); // later saves do nothing, quietly
    EXPECT_FALSE(TakeSaveFailure());
    EXPECT_FALSE(fs::exists(prefix.DataFile()));
}

// Loads, saves, and tells each step through a pipe, in a child that a watchdog ends: a
// step that blocks shows as a missing event, whatever the machine's speed.
std::string LoadAndSaveWatched() {
    int events[2];
    if (pipe(events) != 0) {
        // This return value can never match the "loaded-" prefix the callers expect, so a pipe
        // failure shows as a failed test.
        return "no pipe";
    }
    pid_t child = fork();
    if (child == 0) {
        // The child closes its copy of the read end and keeps only the write end; each tell is one
        // write of its event text.
        close(events[0]);
        auto tell = [&events](const std::string& what) {
            ssize_t n = write(events[1], what.data(), what.size());
            (void)n;
        };
        LoadServerData();
        // Two events are sent: whether the load listed any entries, then either "saved" or the
        // save failure's text.
        tell(CountListedServers() == 0 ? "loaded-empty " : "loaded-something ");
        AddServer("Mine", "192.0.2.1");
        auto failure = TakeSaveFailure();
        tell(failure ? "save-failed:" + *failure + "\n" : "saved\n");
        _exit(0);
    }
    // Until every write end is closed, read never returns 0, so the parent must drop its own copy
    // here.
    close(events[1]);
    pid_t watchdog = fork();
    if (watchdog == 0) {
        sleep(60);
        // If the child is still running after 60 seconds, it is killed, which closes its write end
        // and ends the read loop below.
        kill(child, SIGKILL);
        _exit(0);
    }
    std::string told;
    char buffer[512];
    ssize_t n = 0;
    // The loop collects every event until end of file, which comes when the child's write end
    // closes by exit or by kill.
    while ((n = read(events[0], buffer, sizeof buffer)) > 0) {
        told.append(buffer, static_cast<std::size_t>(n));
    }
    close(events[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The watchdog is only sleeping once the child is reaped, so it is killed and reaped here to
    // leave no stray process.
    kill(watchdog, SIGKILL);
    waitpid(watchdog, nullptr, 0);
    // A child ended by SIGKILL has not exited normally, so the marker shows that a step blocked.
    if (!WIFEXITED(status)) {
        told += "[killed by the watchdog]";
    }
    return told;
}

// A FIFO with no writer can block an open or a read. The watchdog turns such a hang into a missing
// event instead of a stuck test.
TEST_F(ServerDataFileTest, AFifoAsTheDataFileIsRefusedWithoutBlocking) {
    ASSERT_EQ(mkfifo(prefix.DataFile().c_str(), 0644), 0);
    std::string told = LoadAndSaveWatched();
    // The expected text means the load took nothing from the FIFO and the save was refused, naming
    // the file type.
    EXPECT_EQ(
        told.rfind("loaded-empty save-failed:Cannot save file C:\\WINDOWS\\Vantorel.dat: ", 0), 0u)
        << told;
    EXPECT_NE(told.find("it is a FIFO, not a regular file"), std::string::npos) << told;
    struct stat st {};
    // lstat looks at the path itself, so this checks that the FIFO was not replaced by a regular
    // file.
    ASSERT_EQ(lstat(prefix.DataFile().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A device is never replaced by a file, whether the data file is one or links to one.
TEST_F(ServerDataFileTest, ADeviceAsTheDataFileIsNeverReplaced) {
    fs::path device = prefix.Dir() / "null-device";
    // Without the right to create device nodes the whole test is skipped, because neither case can
    // be set up.
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "making a device node needs root";
    }
    // The first pass uses a device node at the data file's own path; the second uses a link from
    // that path to a device node.
    for (bool viaLink : {false, true}) {
        fs::remove(prefix.DataFile());
        if (viaLink) {
            fs::create_symlink(device, prefix.DataFile());
        } else {
            ASSERT_EQ(mknod(prefix.DataFile().c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        }
        std::string told = LoadAndSaveWatched();
        EXPECT_EQ(told.rfind("loaded-empty save-failed:Cannot save file ", 0), 0u) << told;
        EXPECT_NE(told.find("it is a character device, not a regular file"), std::string::npos)
            << told;
        struct stat st {};
        // stat follows a link, so in the link case this checks the device the link points to. The
        // matching device numbers show it is the same node, not a new one.
        ASSERT_EQ(stat(prefix.DataFile().c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << viaLink;
        EXPECT_EQ(st.st_rdev, makedev(1, 3));
    }
}

// A link to a device is neither read as a record nor replaced.
TEST_F(ServerDataFileTest, ALinkToASystemDeviceIsRefusedAndLeftAlone) {
    // If /dev/urandom were read, it would supply a whole record of random bytes. Expecting
    // "loaded-empty" for it, as for /dev/null, shows the device was not read as a record at all.
    for (const char* device : {"/dev/null", "/dev/urandom"}) {
        fs::remove(prefix.DataFile());
        fs::create_symlink(device, prefix.DataFile());
        std::string told = LoadAndSaveWatched();
        EXPECT_EQ(told.rfind("loaded-empty save-failed:Cannot save file ", 0), 0u) << told;
        EXPECT_NE(told.find("it is a character device, not a regular file"), std::string::npos)
            << told;
        struct stat st {};
        ASSERT_EQ(stat(device, &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        // The link itself must still be there, so the refused save neither removed nor replaced
        // it.
        EXPECT_TRUE(fs::is_symlink(prefix.DataFile()));
    }
}

// Sets or clears inode flags (immutable, append only); false where the file system or the
// user's rights do not allow it.
bool SetInodeFlag(const fs::path& file, int flag, bool on) {
    // FS_IOC_SETFLAGS works through a descriptor opened read-only, so an immutable file can still
    // be opened here to clear its flag.
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    // The current flags are read first so that only the one bit changes. A failed read leaves done
    // false, and the set is then skipped.
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | flag) : (flags & ~flag);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

// Whatever keeps a file from being written, its catalogue is still read and shown.
TEST_F(ServerDataFileTest, AFileThatCannotBeWrittenIsReadAllTheSame) {
    WriteFile(prefix.DataFile(), FactoryImage());
    // Each pass makes the file immutable or append-only. The flag is cleared at the end of the
    // pass, so the next flag starts from a writable file.
    for (int flag : {FS_IMMUTABLE_FL, FS_APPEND_FL}) {
        if (!SetInodeFlag(prefix.DataFile(), flag, true)) {
            // The skip comes on the first flag that cannot be set; with FS_IMMUTABLE_FL first,
            // that is normally on the first pass.
            GTEST_SKIP() << "inode flags need root and a file system that has them";
        }
        LoadServerData();
        bool read = CountListedServers() == 4;
        AddServer("Mine", "192.0.2.1");
        auto failure = TakeSaveFailure();
        // The file is closed and its flag cleared before any ASSERT can end the test, so a failure
        // never leaves a flagged file behind in the prefix.
        CloseServerFile();
        SetInodeFlag(prefix.DataFile(), flag, false);
        EXPECT_TRUE(read) << flag;
        ASSERT_TRUE(failure) << flag;
        // A save blocked by either flag is expected to fail with the system's EPERM text.
        EXPECT_NE(failure->find("Operation not permitted"), std::string::npos) << *failure;
        EXPECT_EQ(ReadFile(prefix.DataFile()), FactoryImage());
    }
}

// A save killed part way leaves its temporary file; the next start removes it, and only
// such leftovers of writers that are gone.
TEST_F(ServerDataFileTest, StaleTemporaryFilesOfKilledSavesAreRemovedAtStart) {
    // The child exits at once and is reaped, so its process ID names a writer that has gone.
    pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    waitpid(gone, nullptr, 0);
    fs::path windows = prefix.DriveC() / "windows";
    std::string stale = ".Vantorel.dat." + std::to_string(gone) + ".Ab12Cd";
    // This name uses the process ID of the test's parent, which is still running, so its file must
    // be kept.
    std::string live = ".Vantorel.dat." + std::to_string(getppid()) + ".Ab12Cd";
    // Each of these differs from the "base.pid.suffix" shape of the stale name in one part: it has
    // no ID, a different suffix or a different base name. Each must survive.
    const char* others[] = {".Vantorel.dat.Ab12Cd", ".Vantorel.dat.12.x", ".other.dat.1.Ab12Cd"};
    WriteFile(windows / stale, "half");
    WriteFile(windows / live, "half");
    for (const char* other : others) {
        WriteFile(windows / other, "x");
    }
    LoadServerData();
    EXPECT_FALSE(fs::exists(windows / stale));
    EXPECT_TRUE(fs::exists(windows / live));
    for (const char* other : others) {
        EXPECT_TRUE(fs::exists(windows / other)) << other;
    }
    // The load still creates the factory record beside the leftovers it keeps.
    EXPECT_EQ(ReadFile(prefix.DataFile()), FactoryImage());
}

// The bare prefix is set up with false, after the fixture's prefix. These tests expect loading to
// use its folder, as the checks on bare.Dir() show.
class UnsetPrefixTest : public ServerDataFileTest {
protected:
    TempPrefix bare{false};
};

// The fake wine records the WINEPREFIX it was given and its arguments. It then builds the smallest
// layout the load accepts: drive_c/windows, the dosdevices "c:" link and a system.reg.
TEST_F(UnsetPrefixTest, WineSetsTheBarePrefixUpBeforeTheFileIsRead) {
    fs::path log = prefix.Dir() / "wine-called";
    fs::path wine = prefix.Dir() / "fake-wine";
    testing_support::WriteScript(wine, "echo \"$WINEPREFIX|$*\" > '" + log.string() +
                                           "'\n"
                                           "cd \"$WINEPREFIX\" && mkdir -p drive_c/windows "
                                           "dosdevices && ln -s ../drive_c dosdevices/c: && "
                                           "echo 'WINE REGISTRY Version 2' > system.reg\n");
    setenv("WINE", wine.c_str(), 1);
    LoadServerData();
    // Exactly one call is expected, "wineboot -i" for the bare folder, and it must come before the
    // factory record is written there.
    EXPECT_EQ(ReadFile(log), bare.Dir().string() + "|wineboot -i\n");
    EXPECT_EQ(ReadFile(bare.DataFile()), FactoryImage());
}

// Here the load must fail rather than lay out drive_c or dosdevices by hand.
TEST_F(UnsetPrefixTest, WithoutWineNothingIsHandMadeAndTheFileCannotBeCreated) {
    EXPECT_THROW(LoadServerData(), EFCreateError);
    EXPECT_FALSE(fs::exists(bare.Dir() / "drive_c"));
    EXPECT_FALSE(fs::exists(bare.Dir() / "dosdevices"));
}

// This returns the create error's text, or a marker that can never match an expected message when
// nothing was thrown.
std::string CreateErrorText() {
    try {
        LoadServerData();
    } catch (const EFCreateError& e) {
        return e.what();
    }
    return "no error raised";
}

// A prefix that cannot be used is said so by name, and Wine is not asked to touch it.
TEST_F(UnsetPrefixTest, ABadPrefixIsRefusedWithItsReasonAndNothingIsWrittenIntoIt) {
    fs::path log = bare.Dir() / "wine-called";
    fs::path wine = bare.Dir() / "fake-wine";
    testing_support::WriteScript(wine, "echo called > '" + log.string() + "'\n");
    setenv("WINE", wine.c_str(), 1);
    fs::path documents = bare.Dir() / "Documents";
    fs::create_directories(documents);
    WriteFile(documents / "letter.txt", "dear");
    struct Case {
        std::string prefix;
        std::string said;
    } cases[] = {
        {"relative/prefix", "use the Wine prefix relative/prefix: WINEPREFIX is a relative path"},
        {(bare.Dir() / "no-such" / "prefix").string(),
         (bare.Dir() / "no-such").string() + ", does not exist"},
        {documents.string(), documents.string() + ": it is not a Wine prefix"},
        {(documents / "letter.txt").string(), "letter.txt: it is not a folder"},
    };
    for (const auto& c : cases) {
        setenv("WINEPREFIX", c.prefix.c_str(), 1);
        std::string text = CreateErrorText();
        EXPECT_EQ(text.rfind("Cannot create file C:\\WINDOWS\\Vantorel.dat: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_EQ(CountListedServers(), 0);
    }
    // The missing log shows wine was never run. The Documents folder must still hold only the
    // letter, and the missing parent must not have been created.
    EXPECT_FALSE(fs::exists(log));
    std::vector<fs::path> inDocuments(fs::directory_iterator(documents), {});
    EXPECT_EQ(inDocuments, std::vector<fs::path>{documents / "letter.txt"});
    EXPECT_FALSE(fs::exists(bare.Dir() / "no-such"));
}

// After the permissions change, "locked" gives everyone but its owner read and search rights but
// no write right. An unprivileged player can therefore neither set up a prefix in it nor create
// "inside" beneath it.
TEST_F(UnsetPrefixTest, AFolderThePlayerMayNotWriteIsNamedWithTheReason) {
    fs::path locked = bare.Dir() / "locked";
    fs::create_directories(locked);
    bare.OpenToEveryone();
    fs::permissions(locked,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                        fs::perms::others_exec,
                    fs::perm_options::replace);
    // Both the existing folder and a path that would have to be created under it must report
    // "Permission denied".
    for (const fs::path& prefixDir : {locked, locked / "inside"}) {
        setenv("WINEPREFIX", prefixDir.c_str(), 1);
        int result = testing_support::RunUnprivileged([] {
            std::string text = CreateErrorText();
            return text.find("Permission denied") != std::string::npos ? 0 : 1;
        });
        EXPECT_EQ(result, 0) << prefixDir;
    }
}

// Wine's own words reach the player, and its output never goes to a name in the shared
// temporary folder that another user could have planted a link at.
TEST_F(UnsetPrefixTest, AFailedWinebootNamesThePrefixAndCarriesWinesMessage) {
    // The fake wine writes noise and a refusal line to stderr, writes to stdout and exits with
    // status 1.
    fs::path wine = prefix.Dir() / "fake-wine";
    testing_support::WriteScript(wine, "echo 'some noise' >&2\n"
                                       "echo \"wine: '$WINEPREFIX' is not owned by you\" >&2\n"
                                       "echo stdout-text\nexit 1\n");
    setenv("WINE", wine.c_str(), 1);
    fs::path victim = prefix.Dir() / "victim";
    WriteFile(victim, "keep me");
    // Links are planted at the temporary-folder names built from this process ID. If either output
    // went there, it would overwrite the victim.
    std::string planted =
        (fs::temp_directory_path() / ("vantorel-wineboot-" + std::to_string(getpid()))).string();
    fs::create_symlink(victim, planted + ".err");
    fs::create_symlink(victim, planted + ".out");
    std::string text = CreateErrorText();
    // The planted links are removed before any check, so they do not outlive a failing assertion.
    fs::remove(planted + ".err");
    fs::remove(planted + ".out");
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_EQ(text.rfind("Cannot create file C:\\WINDOWS\\Vantorel.dat: set up the Wine prefix " +
                             bare.Dir().string() + ": wineboot failed with exit status 1",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("wine: '" + bare.Dir().string() + "' is not owned by you"),
              std::string::npos)
        << text;
}

// This runs the real wine against a folder given to another user ID. It needs root for chown and
// wine on the path, and is skipped otherwise.
TEST(RealWinePrefixTest, WinesOwnRefusalReachesThePlayer) {
    if (!platform::FindProgram("wine") || geteuid() != 0) {
        GTEST_SKIP() << "needs wine, and root to give a folder away";
    }
    TempPrefix bare(false);
    setenv("WINE", "wine", 1);
    fs::path notMine = bare.Dir() / "not-mine";
    fs::create_directories(notMine);
    ASSERT_EQ(chown(notMine.c_str(), 65534, 65534), 0);
    setenv("WINEPREFIX", notMine.c_str(), 1);
    std::string text = CreateErrorText();
    EXPECT_NE(text.find(notMine.string() + "' is not owned by you"), std::string::npos) << text;
    CloseServerFile();
}

// A child saves records 1, 2, 3, … without end until it is killed at a random moment. Every round
// must then find a file of 2322 bytes whose fields all come from one save.
TEST_F(ServerDataFileTest, KilledMidSaveTheFileIsAlwaysOneWholeRecord) {
    LoadServerData();
    FillRecord(0);
    ASSERT_TRUE(SaveServerData());
    CloseServerFile();
    // The fixed seed gives the same delays on each run, each between 500 and 20,499 microseconds.
    std::mt19937 random(42);
    for (int round = 0; round < 40; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            LoadServerData();
            // The child has no exit, so only the SIGKILL below ends it.
            for (unsigned n = 1;; ++n) {
                FillRecord(n);
                SaveServerData();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 20000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        ASSERT_EQ(fs::file_size(prefix.DataFile()), 2322u) << "round " << round;
        LoadServerData();
        ASSERT_TRUE(RecordIsWholeSave()) << "round " << round;
        CloseServerFile();
    }
    std::size_t leftovers = 0;
    for (const auto& entry : fs::directory_iterator(prefix.DriveC() / "windows")) {
        leftovers += entry.path().filename() != "Vantorel.dat" ? 1u : 0u;
    }
    // Each of the 40 kills can leave at most one temporary file, so anything beyond 40 leftovers
    // would mean stray files.
    EXPECT_LE(leftovers, 40u); // a kill may leave a temporary file, never a broken record
}

} // namespace
