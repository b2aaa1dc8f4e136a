// SPDX-License-Identifier: MIT
// Wine's tools are taken from the Wine build whose wineserver runs for the prefix, and a
// Wine that still cannot talk to it is named in the error rather than replaced.
#include "platform/wine/ServerWine.h"
#include "platform/Codepage.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/wine/PrefixArch.h"
#include "platform/wine/RegistryText.h"
#include "platform/wine/WineServer.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempPrefix;
using testing_support::WriteScript;

int LineCount(const fs::path& file) {
    std::string text = ReadFile(file);
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A process that holds the prefix's wineserver lock and works in its server folder, run
// from a program file named like a wineserver, as a Wine build's own server would.
// The holder runs as the given user once it has the lock.
class HeldServerLock {
public:
    HeldServerLock(const fs::path& prefix, const fs::path& program, uid_t as = geteuid()) {
        fs::path dir = platform::wine::ServerDirs(prefix).front();
        fs::create_directories(dir);
        // Both as Wine's server makes them, and insists on.
        fs::permissions(dir.parent_path(), fs::perms::owner_all, fs::perm_options::replace);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
        std::string lock = (dir / "lock").string();
        std::string folder = dir.string();
        std::string path = program.string();
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            // Not close-on-exec: the lock lasts as long as the descriptor.
            int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
            flock held{};
            held.l_type = F_WRLCK;
            held.l_whence = SEEK_SET;
            held.l_len = 1;
            if (fd < 0 || fcntl(fd, F_SETLK, &held) != 0 || chdir(folder.c_str()) != 0) {
                _exit(1);
            }
            if (as != geteuid() &&
                (setgroups(0, nullptr) != 0 || setgid(as) != 0 || setuid(as) != 0)) {
                _exit(1);
            }
            execl(path.c_str(), path.c_str(), "600", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        char byte = 0;
        while (read(ready[0], &byte, 1) < 0 && errno == EINTR) {
        }
        close(ready[0]); // end of file: the exec closed the other end
    }
    ~HeldServerLock() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    HeldServerLock(const HeldServerLock&) = delete;
    HeldServerLock& operator=(const HeldServerLock&) = delete;
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// Another Wine build's folder: a wineserver (a stand-in process) with loaders beside it
// that note each run in wine.log.
struct OtherWine {
    fs::path bin;
    fs::path log;
    explicit OtherWine(const fs::path& root)
        : bin(root / "other-wine" / "bin"), log(bin / "wine.log") {
        fs::create_directories(bin);
        fs::copy_file("/bin/sleep", bin / "wineserver");
        for (const char* loader : {"wine", "wine64"}) {
            WriteScript(bin / loader, "echo \"$0 $*\" >> '" + log.string() + "'\n");
        }
    }
};

void MakeWithout32Bit(const TempPrefix& prefix) {
    fs::create_directories(prefix.DriveC() / "windows" / "syswow64");
}

TEST(ServerWineTest, WineToolsComeFromBesideTheRunningServer) {
    TempPrefix prefix;
    OtherWine other(prefix.Dir());
    HeldServerLock server(prefix.Dir(), other.bin / "wineserver");
    ASSERT_GT(server.Pid(), 0);
    ASSERT_TRUE(platform::wine::ServerRunning(prefix.Dir()));

    EXPECT_EQ(platform::wine::ServerProcess(prefix.Dir()), server.Pid());
    EXPECT_EQ(platform::wine::ServerExecutable(prefix.Dir()), other.bin / "wineserver");
    EXPECT_EQ(platform::wine::ToolWine(prefix.Dir()), (other.bin / "wine").string());

    MakeWithout32Bit(prefix); // only the 64-bit loader works there
    EXPECT_EQ(platform::wine::ToolWine(prefix.Dir()), (other.bin / "wine64").string());
    fs::remove(other.bin / "wine64"); // a build with one loader: that one
    EXPECT_EQ(platform::wine::ToolWine(prefix.Dir()), (other.bin / "wine").string());
}

TEST(ServerWineTest, WithoutARunningServerWineComesFromTheEnvironment) {
    TempPrefix prefix;
    OtherWine other(prefix.Dir());
    struct Case {
        const char* what;
        std::string wine, wineserver;
        bool without32Bit;
        std::string expected;
    };
    const Case cases[] = {
        {"WINE first", "/opt/some/wine", (other.bin / "wineserver").string(), false,
         "/opt/some/wine"},
        {"then the wine beside WINESERVER", "", (other.bin / "wineserver").string(), false,
         (other.bin / "wine").string()},
        {"then wine on PATH", "", "", false, "wine"},
        {"the 64-bit loader beside WINE where 32-bit programs fail", (other.bin / "wine").string(),
         "", true, (other.bin / "wine64").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempPrefix own;
        if (c.without32Bit) {
            MakeWithout32Bit(own);
        }
        c.wine.empty() ? unsetenv("WINE") : setenv("WINE", c.wine.c_str(), 1);
        c.wineserver.empty() ? unsetenv("WINESERVER")
                             : setenv("WINESERVER", c.wineserver.c_str(), 1);
        EXPECT_EQ(platform::wine::ToolWine(own.Dir()), c.expected);
    }
    unsetenv("WINESERVER");
}

// Writes the game's value through the registry component, whichever road it takes.
void WriteThroughTheRegistry() {
    platform::TRegistry registry;
    if (registry.OpenKey("Software\\Battle.net\\Configuration")) {
        (void)registry.WriteString("Server List", "203.0.113.1");
    }
}

// Another user can make a lock that looks like a running server's, hold it, and put a
// "wine" beside the holder's program: run by root, that would be theirs run as root. Only a
// lock, folder, holder and program that are this user's (and that no one else can change)
// lead to a Wine.
TEST(ServerWineTest, AWineAnotherUserCouldHavePlantedIsNeverRun) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs a second user";
    }
    const uid_t other = 65534;
    struct Case {
        const char* name;
        bool holderIsOther;
        std::function<void(const fs::path& serverDir, const OtherWine& wine)> plant;
    } cases[] = {
        {"the server folder is another user's", false,
         [&](const fs::path& dir, const OtherWine&) {
             ASSERT_EQ(chown(dir.c_str(), other, other), 0);
         }},
        {"the lock is another user's", false,
         [&](const fs::path& dir, const OtherWine&) {
             ASSERT_EQ(chown((dir / "lock").c_str(), other, other), 0);
         }},
        {"the holder runs as another user", true, [](const fs::path&, const OtherWine&) {}},
        {"every user may change the server's folder", false,
         [](const fs::path&, const OtherWine& wine) {
             fs::permissions(wine.bin, fs::perms::all, fs::perm_options::replace);
         }},
        {"the server's program is another user's", false,
         [&](const fs::path&, const OtherWine& wine) {
             ASSERT_EQ(chown((wine.bin / "wineserver").c_str(), other, other), 0);
         }},
        {"the loaders beside it are another user's", false,
         [&](const fs::path&, const OtherWine& wine) {
             for (const char* loader : {"wine", "wine64"}) {
                 ASSERT_EQ(chown((wine.bin / loader).c_str(), other, other), 0);
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempPrefix prefix;
        fs::create_directories(prefix.DriveC() / "windows" / "temp");
        OtherWine planted(prefix.Dir());
        // The other user's holder must reach its program.
        fs::permissions(prefix.Dir(), fs::perms::others_exec, fs::perm_options::add);
        HeldServerLock server(prefix.Dir(), planted.bin / "wineserver",
                              c.holderIsOther ? other : geteuid());
        ASSERT_GT(server.Pid(), 0);
        ASSERT_EQ(fs::read_symlink("/proc/" + std::to_string(server.Pid()) + "/exe"),
                  planted.bin / "wineserver"); // it holds the lock and runs
        c.plant(platform::wine::ServerDirs(prefix.Dir()).front(), planted);
        std::string tool = platform::wine::ToolWine(prefix.Dir());
        EXPECT_NE(tool, (planted.bin / "wine").string());
        EXPECT_NE(tool, (planted.bin / "wine64").string());
        WriteThroughTheRegistry();
        EXPECT_FALSE(fs::exists(planted.log)) << ReadFile(planted.log);
    }
}

// Wine runs only in a prefix of one's own: whatever answers for another user's prefix is
// theirs, so the registry is not reached through it, and the error says why.
TEST(ServerWineTest, AnotherUsersPrefixIsNotReachedThroughWine) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs a second user";
    }
    TempPrefix prefix;
    fs::create_directories(prefix.DriveC() / "windows" / "temp");
    OtherWine planted(prefix.Dir());
    HeldServerLock server(prefix.Dir(), planted.bin / "wineserver");
    ASSERT_GT(server.Pid(), 0);
    ASSERT_EQ(chown(prefix.Dir().c_str(), 65534, 65534), 0);
    auto written = platform::wine::RegToolSetString(
        prefix.Dir(), "Software\\Battle.net\\Configuration", "Server List", "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.Error().Text(),
              "go through Wine to the registry of " + prefix.Dir().string() +
                  ": the prefix is owned by user 65534, not by this user, and Wine runs only in "
                  "a prefix of one's own");
    platform::TRegistry registry;
    auto opened = registry.OpenKey("Software\\Battle.net\\Configuration");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.Error().Text(), written.Error().Text());
    EXPECT_FALSE(fs::exists(planted.log)) << ReadFile(planted.log);
    ASSERT_EQ(chown(prefix.Dir().c_str(), 0, 0), 0);
}

TEST(ServerWineTest, AVersionMismatchNamesBothWinesAndIsNotRetriedWithAnother) {
    TempPrefix prefix;
    fs::create_directories(prefix.DriveC() / "windows" / "temp");
    OtherWine other(prefix.Dir());
    // What a Wine 8 client prints when the running server speaks another protocol.
    WriteScript(other.bin / "wine",
                "echo \"$0 $*\" >> '" + other.log.string() +
                    "'\n"
                    "echo 'wine client error:0: version mismatch 762/758.' >&2\n"
                    "echo 'Your wine binary was not upgraded correctly,' >&2\n"
                    "exit 1\n");
    fs::path elsewhere = prefix.Dir() / "elsewhere.log";
    WriteScript(prefix.Dir() / "wine", "echo \"$*\" >> '" + elsewhere.string() + "'\n");
    setenv("WINE", (prefix.Dir() / "wine").c_str(), 1);
    HeldServerLock server(prefix.Dir(), other.bin / "wineserver");
    ASSERT_GT(server.Pid(), 0);
    ASSERT_TRUE(platform::wine::ServerRunning(prefix.Dir()));

    auto written = platform::wine::RegToolSetString(
        prefix.Dir(), "Software\\Battle.net\\Configuration", "Server List", "x");
    ASSERT_FALSE(written);
    std::string text = written.Error().Text();
    EXPECT_NE(text.find(prefix.Dir().string()), std::string::npos) << text;
    EXPECT_NE(text.find((other.bin / "wineserver").string()), std::string::npos) << text;
    EXPECT_NE(text.find((other.bin / "wine").string() + " cannot"), std::string::npos) << text;
    EXPECT_NE(text.find("quit the game first"), std::string::npos) << text;
    EXPECT_EQ(LineCount(other.log), 1);
    EXPECT_FALSE(fs::exists(elsewhere));
}

// The real thing: Debian's Wine binaries copied to another folder, the 64-bit half only,
// as a launcher's own Wine build would sit. The prefix it makes cannot run 32-bit programs,
// and the system's wine (the 32-bit loader when wine32 is installed) fails in it.
class CopiedWine {
public:
    CopiedWine() {
        const fs::path lib = "/usr/lib/wine";
        const fs::path dlls = "/usr/lib/x86_64-linux-gnu/wine";
        const fs::path data = "/usr/share/wine";
        if (!fs::exists(lib / "wine64") || !fs::exists(lib / "wineserver64") || !fs::exists(dlls) ||
            !fs::exists(data)) {
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "vantorel-copied-wine-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        root_ = pattern;
        // The loader finds its libraries and data relative to its own folder.
        fs::create_directories(Bin());
        fs::create_directories(root_ / "lib" / "x86_64-linux-gnu");
        fs::create_directories(root_ / "share");
        fs::create_directory_symlink(dlls, root_ / "lib" / "x86_64-linux-gnu" / "wine");
        fs::create_directory_symlink(data, root_ / "share" / "wine");
        fs::copy_file(lib / "wine64", Bin() / "wine64-loader");
        fs::copy_file(lib / "wineserver64", Bin() / "wineserver");
        WriteScript(Bin() / "wine64", "echo \"$*\" >> '" + Log().string() + "'\nexec '" +
                                          (Bin() / "wine64-loader").string() + "' \"$@\"\n");
    }
    ~CopiedWine() {
        if (!root_.empty()) {
            Server("-k");
            Server("-w");
            std::error_code ec;
            fs::remove_all(root_, ec);
        }
    }
    CopiedWine(const CopiedWine&) = delete;
    CopiedWine& operator=(const CopiedWine&) = delete;

    bool Available() const { return !root_.empty(); }
    fs::path Bin() const { return root_ / "lib" / "wine"; }
    fs::path Log() const { return root_ / "wine.log"; }
    fs::path Prefix() const { return root_ / "prefix"; }

    int Run(std::vector<std::string> argv) const {
        platform::ProcessOptions options;
        options.Argv = std::move(argv);
        options.Environment["WINEPREFIX"] = Prefix().string();
        options.Environment["WINEDEBUG"] = "-all";
        options.Environment["WINEDLLOVERRIDES"] = "mscoree,mshtml=";
        options.StdoutFile = root_ / "run.out";
        options.StderrFile = root_ / "run.err";
        auto status = platform::RunAndWait(options);
        return status ? *status : -1;
    }
    int Server(const char* flag) const { return Run({(Bin() / "wineserver").string(), flag}); }

private:
    fs::path root_;
};

TEST(ServerWineTest, TheLiveRoadWritesThroughTheRunningServersOwnWine) {
    CopiedWine copied;
    if (!copied.Available()) {
        GTEST_SKIP() << "Debian's wine64 is not installed";
    }
    ASSERT_EQ(copied.Run({(copied.Bin() / "wine64").string(), "wineboot", "-i"}), 0);
    ASSERT_EQ(copied.Server("-w"), 0);
    ASSERT_TRUE(fs::exists(copied.Prefix() / "system.reg"));
    EXPECT_FALSE(platform::wine::PrefixRuns32Bit(copied.Prefix()));
    ASSERT_EQ(copied.Server("-p"), 0);
    ASSERT_TRUE(platform::wine::ServerRunning(copied.Prefix()));
    fs::remove(copied.Log());

    setenv("WINEPREFIX", copied.Prefix().c_str(), 1);
    setenv("WINE", "wine", 1); // the system's: another build, and the 32-bit loader
    EXPECT_EQ(platform::wine::ServerExecutable(copied.Prefix()), copied.Bin() / "wineserver");
    const std::string text = "copied;" + std::to_string(getpid());
    {
        platform::TRegistry registry;
        auto opened = registry.OpenKey("Software\\Battle.net\\Configuration");
        ASSERT_TRUE(opened) << opened.Error().Text();
        auto written = registry.WriteString("Server List", text);
        ASSERT_TRUE(written) << written.Error().Text();
    }
    std::string calls = ReadFile(copied.Log());
    EXPECT_NE(calls.find("reg add"), std::string::npos) << calls;

    ASSERT_EQ(copied.Server("-k"), 0);
    copied.Server("-w");
    unsetenv("WINEPREFIX");
    unsetenv("WINE");
    std::string saved = ReadFile(copied.Prefix() / "system.reg");
    EXPECT_EQ(platform::wine::FindTextValue(
                  saved, "Software\\Wow6432Node\\Battle.net\\Configuration", "Server List"),
              platform::Utf8ToUtf16(text)); // where the game, a 32-bit program, reads it
}

} // namespace
