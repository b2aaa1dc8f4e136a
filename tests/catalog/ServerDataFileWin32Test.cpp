// SPDX-License-Identifier: MIT
#include "ServerDataFileFixture.h"
#include "catalog/Catalog.h"
#include "catalog/ServerData.h"
#include "platform/RecordFile.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <windows.h>

// The data file on Windows: shared while held, the read-only attribute, and saves killed part
// way by another process.
namespace {

namespace fs = std::filesystem;
using testing_support::FactoryImage;
using testing_support::FillRecord;
using testing_support::MemoryImage;
using testing_support::ReadFile;
using testing_support::RecordIsWholeSave;
using testing_support::ServerDataFileTest;
using testing_support::WriteFile;

// Another copy of the program (the window while the command line chooses) holds the file as
// this one does: each replaces it while the other holds it.
TEST_F(ServerDataFileTest, SavesReplaceTheFileWhileAnotherCopyHoldsIt) {
    LoadServerData();
    ASSERT_EQ(ServerFile.State, TFileState::Open);
    platform::RecordFile other(ServerFilePath);
    TServerData otherRecord{};
    ASSERT_TRUE(other.OpenAndRead(&otherRecord, sizeof otherRecord));
    ASSERT_TRUE(other.Held());

    AddServer("Mine", "192.0.2.1");
    EXPECT_FALSE(TakeSaveFailure());
    EXPECT_EQ(ReadFile(prefix.DataFile()), MemoryImage());
    EXPECT_EQ(ServerFile.State, TFileState::Open);

    otherRecord.CurrentServer = "GX";
    auto replaced = other.Replace(&otherRecord, sizeof otherRecord);
    ASSERT_TRUE(replaced) << replaced.Error().Text();
    EXPECT_TRUE(other.Held());
    EXPECT_EQ(ReadFile(prefix.DataFile()).substr(81, 3), std::string("\x02GX", 3));
}

TEST_F(ServerDataFileTest, AReadOnlyFileStillShowsItsCatalogAndSavesFailWithTheReason) {
    WriteFile(prefix.DataFile(), FactoryImage());
    ASSERT_TRUE(SetFileAttributesA(ServerFilePath, FILE_ATTRIBUTE_READONLY));
    LoadServerData();
    EXPECT_EQ(CountListedServers(), 4);
    AddServer("Mine", "192.0.2.1");
    EXPECT_EQ(CountListedServers(), 5); // the change stays in memory
    auto failure = TakeSaveFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->rfind("Cannot save file C:\\WINDOWS\\Vantorel.dat: replace "
                             "C:\\WINDOWS\\Vantorel.dat: ",
                             0),
              0u)
        << *failure;
    EXPECT_EQ(ReadFile(prefix.DataFile()), FactoryImage());
    EXPECT_NE(GetFileAttributesA(ServerFilePath) & FILE_ATTRIBUTE_READONLY, 0u);
}

// This test program itself, started to run one test of it.
PROCESS_INFORMATION StartThisProgram(const std::string& filter) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine = std::string("\"") + self + "\" --gtest_filter=" + filter +
                              " --gtest_also_run_disabled_tests";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        ADD_FAILURE() << "cannot start " << self << ": " << GetLastError();
    }
    return started;
}

// Run only by the test below, in a process of its own that it kills; on the machine as that
// test leaves it, so without a fixture of its own.
TEST(ServerDataFileWin32Helper, DISABLED_SaveForever) {
    LoadServerData();
    for (unsigned n = 1;; ++n) {
        FillRecord(n);
        SaveServerData();
    }
}

TEST_F(ServerDataFileTest, KilledMidSaveTheFileIsAlwaysOneWholeRecord) {
    LoadServerData();
    FillRecord(0);
    ASSERT_TRUE(SaveServerData());
    CloseServerFile();
    const std::string first = ReadFile(prefix.DataFile());
    std::mt19937 random(42);
    for (int round = 0; round < 12; ++round) {
        PROCESS_INFORMATION saver =
            StartThisProgram("ServerDataFileWin32Helper.DISABLED_SaveForever");
        ASSERT_NE(saver.hProcess, nullptr);
        // Killed only once it saves: after its first record is in place, at a random moment.
        for (int i = 0; i < 600 && ReadFile(prefix.DataFile()) == first; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        TerminateProcess(saver.hProcess, 9);
        WaitForSingleObject(saver.hProcess, INFINITE);
        CloseHandle(saver.hThread);
        CloseHandle(saver.hProcess);

        ASSERT_EQ(fs::file_size(prefix.DataFile()), 2322u) << "round " << round;
        LoadServerData();
        ASSERT_TRUE(RecordIsWholeSave()) << "round " << round;
        FillRecord(0);
        ASSERT_TRUE(SaveServerData());
        CloseServerFile();
    }
    // What the killed saves left is removed at the next start.
    LoadServerData();
    WIN32_FIND_DATAA entry{};
    HANDLE listing = FindFirstFileA("C:\\windows\\Vantorel.dat.*.tmp", &entry);
    EXPECT_EQ(listing, INVALID_HANDLE_VALUE) << entry.cFileName;
    if (listing != INVALID_HANDLE_VALUE) {
        FindClose(listing);
    }
}

// Run only by the test below, in a process of its own: a program that still runs.
TEST(ServerDataFileWin32Helper, DISABLED_RunAMinute) {
    Sleep(60000);
}

// Only leftovers of saves whose process is gone are removed, and only files named as a
// save names them.
TEST_F(ServerDataFileTest, StaleTemporaryFilesOfKilledSavesAreRemovedAtStart) {
    PROCESS_INFORMATION gone = StartThisProgram("NoSuchTest.None");
    ASSERT_NE(gone.hProcess, nullptr);
    WaitForSingleObject(gone.hProcess, INFINITE); // its handle keeps the number from reuse
    PROCESS_INFORMATION running = StartThisProgram("ServerDataFileWin32Helper.DISABLED_RunAMinute");
    ASSERT_NE(running.hProcess, nullptr);
    std::string windows = "C:\\windows\\";
    std::string stale = "Vantorel.dat." + std::to_string(gone.dwProcessId) + ".tmp";
    std::string live = "Vantorel.dat." + std::to_string(running.dwProcessId) + ".tmp";
    const char* others[] = {"Vantorel.dat.x1.tmp", "Vantorel.dat.12", "Other.dat.1.tmp"};
    WriteFile(windows + stale, "half");
    WriteFile(windows + live, "half");
    for (const char* other : others) {
        WriteFile(windows + other, "x");
    }
    LoadServerData();
    TerminateProcess(running.hProcess, 0);
    for (auto* process : {&gone, &running}) {
        CloseHandle(process->hThread);
        CloseHandle(process->hProcess);
    }
    EXPECT_FALSE(fs::exists(windows + stale));
    EXPECT_TRUE(fs::exists(windows + live));
    for (const char* other : others) {
        EXPECT_TRUE(fs::exists(windows + other)) << other;
    }
    fs::remove(windows + "Other.dat.1.tmp");
    EXPECT_EQ(ReadFile(prefix.DataFile()), FactoryImage());
}

} // namespace
