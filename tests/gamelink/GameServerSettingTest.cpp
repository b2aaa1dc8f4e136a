// SPDX-License-Identifier: MIT
#include "gamelink/GameServerSetting.h"
#include "platform/Exception.h"
#include "platform/wine/WineServer.h"
#include "support/TempPrefix.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempPrefix;
using testing_support::WriteFile;

// This is the key header as a 64-bit prefix's system.reg writes it, with the game's 32-bit view
// under Wow6432Node. Backslashes are doubled in the file format, and each header is followed by a
// #time line.
const std::string kWin64Key =
    "[Software\\\\Wow6432Node\\\\Battle.net\\\\Configuration] 1700000000\n"
    "#time=1d9f3c2a0000000\n";
// The same key as a 32-bit prefix names it, with no Wow6432Node level. In a win64 file this path
// belongs to the 64-bit view and is not read, as Win64Hides64BitView checks.
const std::string kWin32Key = "[Software\\\\Battle.net\\\\Configuration] 1700000000\n"
                              "#time=1d9f3c2a0000000\n";

// Builds a whole system.reg from three parts: the header for the architecture from the support
// helper, an unrelated drives key, and then the body. An empty arch gives a file the reader treats
// as 32-bit, as the NoArchIs32Bit row shows.
std::string Registry(const std::string& arch, const std::string& body) {
    return testing_support::SystemRegText(arch) +
           "\n[Software\\\\Wine\\\\Drives] 1700000000\n#time=1d9f3c2a0000000\n"
           "\"d:\"=\"cdrom\"\n\n" +
           body;
}

// Gives a win64 file whose game key section holds the given value lines.
std::string Win64(const std::string& valueLines) {
    return Registry("win64", kWin64Key + valueLines);
}

// One table row holds the system.reg text and either the expected text or, when error is set, the
// exact ERegistryException message; expected is not checked then.
struct ReadCase {
    const char* name;
    std::string file;
    std::string expected; // the text read, when no error
    const char* error = nullptr;
};

// gtest prints a failing parameter through this, so only the row name appears instead of the whole
// file text.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// gtest builds a new fixture for each row, so each row has its own TempPrefix member.
class ReadSettingTest : public ::testing::TestWithParam<ReadCase> {
protected:
    TempPrefix prefix;
};

// An error row must throw ERegistryException with exactly that text. Any other exception type
// escapes the catch and fails the test.
TEST_P(ReadSettingTest, ReadsTheTextOrRaisesTheRegistryError) {
    const ReadCase& c = GetParam();
    WriteFile(prefix.SystemReg(), c.file);
    if (c.error != nullptr) {
        try {
            ReadGameServerSetting();
            FAIL() << "no error raised";
        } catch (const ERegistryException& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    } else {
        EXPECT_EQ(ReadGameServerSetting(), c.expected);
    }
}

// This message is shared by the rows whose value is not text: dword, hex, str(7) and hex(7).
const char* kInvalidType = "Invalid data type for 'Server List'";

// Hex2Continued shows that a backslash at line end carries the hex list onto the next line, and
// that the read stops at the zero unit, giving "1.2;h". ExpandTakenLiterally shows %HOME% is not
// expanded. RawUtf8 shows each character becomes one byte, with "?" for one that has no one-byte
// form. LaterSectionWins shows that a second section for the same key overrides the first. The
// final lambda names each generated test after its row.
INSTANTIATE_TEST_SUITE_P(
    SystemReg, ReadSettingTest,
    ::testing::Values(
        ReadCase{"Plain", Win64("\"Server List\"=\"203.0.113.1;host.example\"\n"),
                 "203.0.113.1;host.example"},
        ReadCase{"StrForm", Win64("\"Server List\"=str:\"a;b\"\n"), "a;b"},
        ReadCase{"ExpandTakenLiterally", Win64("\"Server List\"=str(2):\"%HOME%;x\"\n"),
                 "%HOME%;x"},
        ReadCase{"Hex1Utf16", Win64("\"Server List\"=hex(1):41,00,42,00,00,00\n"), "AB"},
        ReadCase{"Hex2Continued",
                 Win64("\"Server List\"=hex(2):31,00,2e,00,32,00,3b,00,\\\n  "
                       "68,00,00,00\n\"Other\"=\"x\"\n"),
                 "1.2;h"},
        ReadCase{"Escapes", Win64("\"Server List\"=\"a\\\\b\\\"c\\x00e9\\x20ac\\t\\101\\q\"\n"),
                 "a\\b\"c\xe9\x80\tAq"},
        ReadCase{"RawUtf8", Win64("\"Server List\"=\"caf\xc3\xa9 \xd0\x96\"\n"), "caf\xe9 ?"},
        ReadCase{"ZeroInside", Win64("\"Server List\"=\"ab\\0cd\"\n"), "ab"},
        ReadCase{"TextAfterTheClosingQuote", Win64("\"Server List\"=\"x\" junk\n"), "x"},
        ReadCase{"EmptyText", Win64("\"Server List\"=\"\"\n"), ""},
        ReadCase{"NoDataBytes", Win64("\"Server List\"=hex(1):\n"), ""},
        ReadCase{"NameIgnoresCase", Win64("\"server LIST\"=\"x\"\n"), "x"},
        ReadCase{"Over200", Win64("\"Server List\"=\"" + std::string(250, '7') + "\"\n"),
                 std::string(250, '7')},
        ReadCase{"LaterSectionWins",
                 Win64("\"Server List\"=\"old\"\n\n") + kWin64Key + "\"Server List\"=\"new\"\n",
                 "new"},
        ReadCase{"KeyWithoutValue", Win64("\"Other\"=\"x\"\n"), ""},
        ReadCase{"MissingKey", Registry("win64", ""), ""},
        ReadCase{"Win32Prefix", Registry("win32", kWin32Key + "\"Server List\"=\"w32\"\n"), "w32"},
        ReadCase{"NoArchIs32Bit", Registry("", kWin32Key + "\"Server List\"=\"w32\"\n"), "w32"},
        ReadCase{"Win64Hides64BitView", Registry("win64", kWin32Key + "\"Server List\"=\"w64\"\n"),
                 ""},
        ReadCase{"Dword", Win64("\"Server List\"=dword:0000002a\n"), "", kInvalidType},
        ReadCase{"Binary", Win64("\"Server List\"=hex:01,02\n"), "", kInvalidType},
        ReadCase{"MultiSz", Win64("\"Server List\"=str(7):\"a\\0b\\0\"\n"), "", kInvalidType},
        ReadCase{"Hex7", Win64("\"Server List\"=hex(7):61,00,00,00,00,00\n"), "", kInvalidType},
        ReadCase{"Unreadable", Win64("\"Server List\"=gibberish\n"), "",
                 "Failed to get data for 'Server List'"}),
    [](const auto& param) { return std::string(param.param.name); });

// Fixture for the tests that compare system.reg itself before and after a write.
class SettingFileTest : public ::testing::Test {
protected:
    // getline drops each newline, so a trailing newline adds no empty element, and a last line
    // without a newline is still kept.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(prefix.SystemReg()));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    TempPrefix prefix;
};

// The key header is appended after the original text, which stays the file's prefix, but no value
// line is written.
TEST_F(SettingFileTest, ReadingCreatesAMissingKeyButNoValue) {
    std::string before = Registry("win64", "");
    WriteFile(prefix.SystemReg(), before);
    EXPECT_EQ(ReadGameServerSetting(), "");
    std::string after = ReadFile(prefix.SystemReg());
    ASSERT_EQ(after.substr(0, before.size()), before);
    EXPECT_NE(after.find("[Software\\\\Wow6432Node\\\\Battle.net\\\\Configuration] "),
              std::string::npos);
    EXPECT_EQ(after.find("Server List"), std::string::npos);
    // The key is added only while it is absent, so the second read leaves the file byte for byte
    // the same.
    EXPECT_EQ(ReadGameServerSetting(), ""); // and the second read leaves the file alone
    EXPECT_EQ(ReadFile(prefix.SystemReg()), after);
}

// The line count stays the same and only three lines differ: the number after the key header, its
// #time line, and the value line. This means the value is replaced in place, not appended, and the
// neighbouring Other and Z lines are untouched.
TEST_F(SettingFileTest, WritingChangesOnlyTheValueLineAndTheKeysTimes) {
    WriteFile(prefix.SystemReg(),
              Win64("\"Other\"=\"keep\"\n\"Server List\"=\"old\"\n\"Z\"=dword:00000001\n"));
    std::vector<std::string> before = Lines();
    WriteGameServerSetting("198.51.100.7;x.example");
    std::vector<std::string> after = Lines();
    ASSERT_EQ(after.size(), before.size());
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            changed.push_back(i);
        }
    }
    ASSERT_EQ(changed.size(), 3u);
    EXPECT_EQ(
        after[changed[0]].rfind("[Software\\\\Wow6432Node\\\\Battle.net\\\\Configuration] ", 0),
        0u);
    EXPECT_EQ(after[changed[1]].rfind("#time=", 0), 0u);
    EXPECT_EQ(after[changed[2]], "\"Server List\"=\"198.51.100.7;x.example\"");
    EXPECT_EQ(ReadGameServerSetting(), "198.51.100.7;x.example");
}

// The hex value spans two lines through the backslash continuation. Writing text must remove both
// lines, which is why "03,04" has to be gone, while the value after it survives.
TEST_F(SettingFileTest, WritingOverAnotherTypeLeavesText) {
    WriteFile(prefix.SystemReg(),
              Win64("\"Server List\"=hex:01,02,\\\n  03,04\n\"After\"=\"x\"\n"));
    WriteGameServerSetting("a;b");
    EXPECT_EQ(ReadGameServerSetting(), "a;b");
    std::string text = ReadFile(prefix.SystemReg());
    EXPECT_EQ(text.find("03,04"), std::string::npos);
    EXPECT_NE(text.find("\"After\"=\"x\"\n"), std::string::npos);
}

// The round trip must hold for empty text, a quote, backslashes, a tab, high bytes and 200
// characters.
TEST_F(SettingFileTest, TextsSurviveTheRoundTripWhateverTheyHold) {
    WriteFile(prefix.SystemReg(), Registry("win64", ""));
    for (std::string text : {std::string(""), std::string("q\"uo\\te;\t1\x80\xe9\xff"),
                             std::string(200, 'x'), std::string("0\\x41")}) {
        WriteGameServerSetting(text);
        EXPECT_EQ(ReadGameServerSetting(), text);
    }
    // The literal characters 0\x41 are stored with the backslash doubled, so a later read does not
    // turn \x41 into an escape.
    EXPECT_NE(ReadFile(prefix.SystemReg()).find("\"Server List\"=\"0\\\\x41\"\n"),
              std::string::npos);
}

// The 0600 mode set here must survive the write, even though the write replaces the file with a
// new one.
TEST_F(SettingFileTest, MissingKeyIsAddedAtTheEndAndTheModeKept) {
    std::string before = Registry("win32", "");
    WriteFile(prefix.SystemReg(), before);
    fs::permissions(prefix.SystemReg(), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    WriteGameServerSetting("one");
    std::string after = ReadFile(prefix.SystemReg());
    ASSERT_EQ(after.substr(0, before.size()), before);
    // The search starts at the last byte of the original text, which is a newline. So the new
    // header must begin right where the old text ended.
    EXPECT_NE(after.find("\n[Software\\\\Battle.net\\\\Configuration] ", before.size() - 1),
              std::string::npos);
    EXPECT_TRUE(after.ends_with("\"Server List\"=\"one\"\n"));
    EXPECT_EQ(fs::status(prefix.SystemReg()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// A header with no closing bracket makes the file unparsable. Reading then returns empty without
// throwing, but writing throws and leaves every byte as it was.
TEST_F(SettingFileTest, UnparsableRegistryIsNeverRewritten) {
    std::string broken = "WINE REGISTRY Version 2\n\n[Software\\\\Broken\n\"a\"=\"b\"\n";
    WriteFile(prefix.SystemReg(), broken);
    EXPECT_EQ(ReadGameServerSetting(), "");
    EXPECT_THROW(WriteGameServerSetting("x"), ERegistryException);
    EXPECT_EQ(ReadFile(prefix.SystemReg()), broken);
    fs::remove(prefix.SystemReg());
    // When system.reg does not exist at all, writing also throws instead of creating the file.
    EXPECT_THROW(WriteGameServerSetting("x"), ERegistryException);
}

// The file is readable by everyone but writable by no one, and the child runs as another user. Its
// return code names the step that failed: 1 if the read gave text, 2 if the write did not throw, 3
// if the message was wrong.
TEST_F(SettingFileTest, WithoutWriteAccessReadsNothingAndWritesFail) {
    std::string file = Win64("\"Server List\"=\"there\"\n");
    WriteFile(prefix.SystemReg(), file);
    fs::permissions(prefix.SystemReg(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    prefix.OpenToEveryone();
    int result = testing_support::RunUnprivileged([] {
        if (!ReadGameServerSetting().empty()) {
            return 1; // a key opened for reading only counts as not opened
        }
        try {
            WriteGameServerSetting("x");
        } catch (const ERegistryException& e) {
            return std::string(e.what()) == "Failed to set data for 'Server List'" ? 0 : 3;
        }
        return 2;
    });
    EXPECT_EQ(result, 0);
    // Neither call in the child changed the file.
    EXPECT_EQ(ReadFile(prefix.SystemReg()), file);
}

// A forked child takes the lock, reports over a pipe and then waits in pause() so it keeps holding
// the lock. While it lives, a second Acquire reports ServerRuns. After it is killed and reaped,
// Acquire returns Taken, so the lock goes with its holder's process.
TEST(WineServerLockTest, ALockHeldElsewhereMeansAServerRuns) {
    using Outcome = platform::wine::ServerLock::Outcome;
    TempPrefix prefix;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        platform::wine::ServerLock lock;
        char ok = lock.Acquire(prefix.Dir()) == Outcome::Taken ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1) {
            _exit(1);
        }
        pause();
        _exit(0);
    }
    char ok = 0;
    // Blocking on the pipe makes sure the child has tried to acquire the lock before the parent
    // checks anything.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    EXPECT_TRUE(platform::wine::ServerRunning(prefix.Dir()));
    platform::wine::ServerLock mine;
    EXPECT_EQ(mine.Acquire(prefix.Dir()), Outcome::ServerRuns);
    // SIGKILL means no cleanup code runs in the child, so the release cannot depend on it.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_FALSE(platform::wine::ServerRunning(prefix.Dir()));
    EXPECT_EQ(mine.Acquire(prefix.Dir()), Outcome::Taken);
    close(ready[0]);
    close(ready[1]);
    // Removes the directories ServerDirs names for the prefix, ignoring errors.
    for (const auto& dir : platform::wine::ServerDirs(prefix.Dir())) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
}

// Returns the pid of a child that has already exited and been reaped. No process has that pid
// unless a new one reuses it.
pid_t GonePid() {
    pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

// A temp name holds the writer's pid between the marker and a random suffix. A write removes the
// files whose pid no longer runs and leaves files of a running pid and names without the pid part.
TEST_F(SettingFileTest, TempFilesOfKilledRunsGoAndOthersStay) {
    WriteFile(prefix.SystemReg(), Registry("win64", ""));
    fs::path dead =
        prefix.Dir() / (".system.reg.vantorel-" + std::to_string(GonePid()) + "-Ab12Cd");
    fs::path live = prefix.Dir() / ".system.reg.vantorel-1-Ab12Cd"; // init never ends
    fs::path foreign = prefix.Dir() / ".system.reg.Ab12Cd";         // not ours to judge
    // Named as ours by a gone writer, but another user's: theirs to remove.
    fs::path othersDead =
        prefix.Dir() / (".system.reg.vantorel-" + std::to_string(GonePid()) + "-Zz98Yx");
    for (const auto& file : {dead, live, foreign, othersDead}) {
        WriteFile(file, "partial");
    }
    // Only root can give othersDead to another uid, and then it must stay. Without root it remains
    // this user's file and must go, so the last check follows twoUsers.
    const bool twoUsers = geteuid() == 0;
    if (twoUsers) {
        ASSERT_EQ(chown(othersDead.c_str(), 65534, 65534), 0);
    }
    WriteGameServerSetting("x");
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_EQ(fs::exists(othersDead), twoUsers);
}

// Each durable replace renames a new file over system.reg.
int Replaces(const fs::path& folder, const std::function<void()>& action) {
    // The watch is set up before the action runs, so every rename the action makes into the folder
    // is queued.
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    EXPECT_GE(inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO), 0);
    action();
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    // With IN_NONBLOCK, read returns -1 once the queue is empty, which ends the loop after all
    // queued events are counted.
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            // len is zero for events on the watched folder itself, which carry no name.
            count += event->len > 0 && std::string(event->name) == "system.reg";
            // Each event is the fixed header followed by len bytes of padded name, so the cursor
            // steps over both.
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    return count;
}

// Adding the key and setting its value take one rename over system.reg, not one per step.
TEST_F(SettingFileTest, AMissingKeyAndItsValueAreWrittenInOneReplace) {
    WriteFile(prefix.SystemReg(), Registry("win64", ""));
    EXPECT_EQ(Replaces(prefix.Dir(), [] { WriteGameServerSetting("one"); }), 1);
    EXPECT_EQ(ReadGameServerSetting(), "one");
    // Reading a key that already exists renames nothing.
    EXPECT_EQ(Replaces(prefix.Dir(), [] { ReadGameServerSetting(); }), 0);
}

// perms::all (0777) without the three exec bits is 0666. As root the owner is also changed, so the
// writer has to copy uid, gid and mode onto the new file.
TEST_F(SettingFileTest, OwnerAndModeAreKept) {
    WriteFile(prefix.SystemReg(), Registry("win64", ""));
    fs::permissions(prefix.SystemReg(),
                    fs::perms::all &
                        ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
                    fs::perm_options::replace);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(prefix.SystemReg().c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(stat(prefix.SystemReg().c_str(), &before), 0);
    WriteGameServerSetting("kept");
    struct stat after {};
    ASSERT_EQ(stat(prefix.SystemReg().c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // 07777 drops the file-type bits of st_mode and keeps the permission and special bits.
    EXPECT_EQ(after.st_mode & 07777, 0666u);
    EXPECT_EQ(ReadGameServerSetting(), "kept");
}

// A file of this user's in a group of its own choosing (as with a shared prefix): a write
// keeps the group, not only the owner.
TEST_F(SettingFileTest, TheGroupIsKeptWhereTheOwnerIsTheWriters) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs a group this user may give a file";
    }
    WriteFile(prefix.SystemReg(), Registry("win64", ""));
    // The writing user stays the owner and only the group is moved. The check is that the group is
    // carried over as well.
    ASSERT_EQ(chown(prefix.SystemReg().c_str(), geteuid(), 65534), 0);
    WriteGameServerSetting("grouped");
    struct stat after {};
    ASSERT_EQ(stat(prefix.SystemReg().c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, geteuid());
    EXPECT_EQ(after.st_gid, 65534u);
    EXPECT_EQ(ReadGameServerSetting(), "grouped");
}

// A section of the key's parent holds a "Server List" while the key itself is missing: it
// is not the game's setting, and a write adds the key beside it.
TEST_F(SettingFileTest, AParentKeysValueIsNoDecoyForTheMissingKey) {
    // The decoy lies in the parent key's section. Reading must match the full key path, not a
    // prefix of it, and the write must add the full key while leaving the decoy text as it was.
    const std::string decoy = "[Software\\\\Battle.net] 1700000000\n"
                              "#time=1d9f3c2a0000000\n\"Server List\"=\"decoy\"\n";
    WriteFile(prefix.SystemReg(), Registry("win32", decoy));
    EXPECT_EQ(ReadGameServerSetting(), "");
    WriteGameServerSetting("wanted");
    EXPECT_EQ(ReadGameServerSetting(), "wanted");
    std::string text = ReadFile(prefix.SystemReg());
    EXPECT_NE(text.find(decoy), std::string::npos) << text;
    EXPECT_NE(text.find("[Software\\\\Battle.net\\\\Configuration] "), std::string::npos) << text;
}

// A user who may write another's file but not give it away: the file becomes theirs, and
// the standard error says so.
TEST_F(SettingFileTest, AnOwnerThatCannotBeKeptIsReported) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs a second user";
    }
    WriteFile(prefix.SystemReg(), Registry("win64", ""));
    // The file is writable by all, and the child writes it unprivileged. The write can succeed but
    // cannot give the file back to its owner.
    fs::permissions(prefix.SystemReg(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::group_write | fs::perms::others_read | fs::perms::others_write,
                    fs::perm_options::replace);
    prefix.OpenToEveryone();
    ASSERT_EQ(chown(prefix.Dir().c_str(), 65534, 65534), 0); // Wine runs only in one's own prefix
    // The child returns 1 if the write threw, 2 if it succeeded without mentioning chown on
    // stderr, and 0 if it reported the chown.
    int result = testing_support::RunUnprivileged([] {
        ::testing::internal::CaptureStderr();
        try {
            WriteGameServerSetting("mine now");
        } catch (const ERegistryException&) {
            ::testing::internal::GetCapturedStderr();
            return 1;
        }
        std::string said = ::testing::internal::GetCapturedStderr();
        return said.find("chown") != std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
    // The mode was kept even though the owner could not be.
    EXPECT_EQ(fs::status(prefix.SystemReg()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    // Returns the folder to root so it can be removed, then removes the parent folder of each
    // server directory ServerDirs names.
    ASSERT_EQ(chown(prefix.Dir().c_str(), 0, 0), 0);
    for (const auto& dir : platform::wine::ServerDirs(prefix.Dir())) {
        std::error_code ec;
        fs::remove_all(dir.parent_path(), ec);
    }
}

// Wine's reg tool that never answers (a stopped wineserver does that to it): the call is
// stopped, the write fails with the reason, and no scratch folder stays behind; one a killed
// run left is removed, one of a live run kept.
TEST(RegToolLimitTest, AToolThatNeverAnswersIsStoppedAndItsScratchRemoved) {
    TempPrefix prefix;
    // One scratch folder is named for an exited pid and one for pid 1. After the write, only the
    // second may remain.
    fs::path temp = prefix.DriveC() / "windows" / "temp";
    fs::create_directories(temp);
    fs::path dead = temp / ("vantorel-" + std::to_string(GonePid()) + "-Ab12Cd");
    fs::path live = temp / "vantorel-1-Ab12Cd";
    fs::create_directories(dead / "inside");
    fs::create_directories(live);
    // WINE is set to a script that appends "started" to a calls file and then sleeps for 600
    // seconds, so no run of it answers in time.
    fs::path wine = prefix.Dir() / "hanging-wine";
    testing_support::WriteScript(wine, "echo started >> \"" + (prefix.Dir() / "calls").string() +
                                           "\"\nexec sleep 600\n");
    setenv("WINE", wine.c_str(), 1);

    // The child holds the server lock, so the writer sees a running server and calls the tool. The
    // calls file below shows it did.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork(); // a wineserver for the prefix, as far as its lock tells
    if (holder == 0) {
        platform::wine::ServerLock lock;
        char ok =
            lock.Acquire(prefix.Dir()) == platform::wine::ServerLock::Outcome::Taken ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1) {
            _exit(1);
        }
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    ::testing::internal::CaptureStderr();
    // The write has to give up on the silent tool and throw. Stderr is captured so the printed
    // reason can be checked.
    EXPECT_THROW(WriteGameServerSetting("203.0.113.2"), ERegistryException);
    std::string said = ::testing::internal::GetCapturedStderr();
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    EXPECT_NE(said.find("Failed to set data for 'Server List'"), std::string::npos) << said;
    EXPECT_NE(said.find("no answer within"), std::string::npos) << said;
    // A single line means the tool was started once and not retried.
    EXPECT_EQ(ReadFile(prefix.Dir() / "calls"), "started\n");
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live));
    // Only the live run's folder may remain, so this write removed its own scratch folder as well.
    for (const auto& entry : fs::directory_iterator(temp)) {
        EXPECT_EQ(entry.path(), live) << "left behind";
    }
}

} // namespace

// A player's system.reg is megabytes, read a part at a time: the key is found wherever the
// parts break, past hex data that takes a key line in, and a change still touches only the
// value's line and the key's times.
TEST_F(SettingFileTest, AKeyDeepInALargeRegistryIsReadAndChanged) {
    // Each filler section is about 90 bytes, so 4000 of them place some 350 KB before the key and
    // as much after it.
    std::string filler;
    for (int i = 0; i < 4000; ++i) {
        filler += "[Software\\\\Classes\\\\.k" + std::to_string(i) +
                  "] 1700000000\n#time=1d9f3c2a0000000\n@=\"Some.Type\"\n\"Path\"=\"C:\\\\x\"\n\n";
    }
    // Hex data left open takes the next line in: that line names the key, but is no key line.
    std::string trap = "[Software\\\\Trap] 1700000000\n\"b\"=hex:01,\\\n" + kWin64Key +
                       "\"Server List\"=\"swallowed\"\n\n";
    // The order is filler, trap, the real key with "deep", then filler again. A reader that took
    // the swallowed header line as a key would return "swallowed".
    WriteFile(prefix.SystemReg(), Registry("win64", filler + trap + kWin64Key +
                                                        "\"Server List\"=\"deep\"\n\n" + filler));
    EXPECT_EQ(ReadGameServerSetting(), "deep");
    std::vector<std::string> before = Lines();
    WriteGameServerSetting("203.0.113.5");
    std::vector<std::string> after = Lines();
    ASSERT_EQ(after.size(), before.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        changed += before[i] != after[i] ? 1U : 0U;
    }
    // These are the same three lines as in the small file: the header, its #time line and the
    // value.
    EXPECT_EQ(changed, 3u);
    EXPECT_EQ(ReadGameServerSetting(), "203.0.113.5");
}
