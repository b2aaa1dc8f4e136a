// SPDX-License-Identifier: MIT
// Vantorel.exe run as a player's script or cmd runs it: a separate process whose standard
// streams are files, on the test machine's own C:\WINDOWS\Vantorel.dat and registry, with a
// real 32-bit program as the game.
#include "catalog/DefaultServers.h"
#include "catalog/ServerData.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempPrefix;

struct Ran {
    DWORD Status = 0xffffffff;
    std::string Out;
    std::string Err;
};

// A program built beside the tests.
std::wstring Beside(const std::wstring& name) {
    wchar_t self[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

HANDLE Inheritable(const fs::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Output to a file is text in Windows' way, each line ended by CR LF: checked, then compared
// by its lines.
std::string Lines(const std::string& text) {
    std::string lines;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\n') {
            EXPECT_TRUE(k > 0 && text[k - 1] == '\r') << "a bare line feed in: " << text;
        }
        if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') {
            continue;
        }
        lines += text[k];
    }
    return lines;
}

// Runs Vantorel.exe with the words (each quoted) and waits for it; its output goes to files.
Ran Vantorel(const std::vector<std::wstring>& arguments) {
    const fs::path output = "C:\\vantorel-cli-output";
    fs::create_directories(output);
    std::wstring line = L"\"" + Beside(L"Vantorel.exe") + L"\"";
    for (const std::wstring& word : arguments) {
        line += L" \"" + word + L"\"";
    }
    Ran ran;
    {
        HANDLE out = Inheritable(output / "out");
        HANDLE err = Inheritable(output / "err");
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = INVALID_HANDLE_VALUE;
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process{};
        BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
        CloseHandle(out);
        CloseHandle(err);
        if (!started) {
            ADD_FAILURE() << "Vantorel.exe did not start: " << GetLastError();
            return ran;
        }
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &ran.Status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    ran.Out = Lines(ReadFile(output / "out"));
    ran.Err = Lines(ReadFile(output / "err"));
    return ran;
}

// Waits for a file the stand-in for the game writes; empty when it never comes.
std::string WaitFor(const fs::path& file) {
    for (int i = 0; i < 600 && !fs::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return fs::exists(file) ? ReadFile(file) : std::string();
}

// The game's "Server List" as another 32-bit program reads it through the Registry API.
std::string SettingTheGameSees() {
    const fs::path folder = "C:\\Reader";
    fs::create_directories(folder);
    fs::remove(folder / "setting.txt");
    fs::copy_file(Beside(L"started_program.exe"), folder / "reader.exe",
                  fs::copy_options::overwrite_existing);
    std::wstring line = L"\"" + (folder / "reader.exe").wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process)) {
        ADD_FAILURE() << "the reader did not start: " << GetLastError();
        return {};
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ReadFile(folder / "setting.txt");
}

const std::string kFactoryList = std::string("* Battle.net (Default)\t") + defaults::BattleNetIPs +
                                 "\n  GamePulse\t203.0.113.12\n  GX\t100.100.100.100\n"
                                 "  X-Force\tx-force.server.example\n";

void WriteRecord(const TempPrefix& prefix, const TServerData& record) {
    testing_support::WriteFile(prefix.DataFile(),
                               std::string(reinterpret_cast<const char*>(&record), sizeof record));
}

TEST(CommandLineWin32Test, ListAndChooseWorkOnTheMachineAndTheGameSeesTheChoice) {
    TempPrefix machine;
    Ran listed = Vantorel({L"--list"});
    EXPECT_EQ(listed.Status, 0u) << listed.Err;
    EXPECT_EQ(listed.Out, kFactoryList);
    EXPECT_EQ(listed.Err, "");
    EXPECT_FALSE(fs::exists(machine.DataFile())); // a list only reads
    EXPECT_EQ(SettingTheGameSees(), "(none)");

    Ran chosen = Vantorel({L"--choose", L"x-force"});
    EXPECT_EQ(chosen.Status, 0u) << chosen.Err;
    EXPECT_EQ(chosen.Out, "Current Server - X-Force\n");
    EXPECT_EQ(SettingTheGameSees(), defaults::XForceIPs);
    EXPECT_TRUE(fs::exists(machine.DataFile()));

    Ran json = Vantorel({L"--list", L"--json"});
    EXPECT_EQ(json.Status, 0u) << json.Err;
    EXPECT_NE(json.Out.find("\"current\": \"X-Force\""), std::string::npos) << json.Out;
    EXPECT_EQ(json.Out.find("\"prefix\""), std::string::npos) << json.Out;
}

// The list is the window's at start: the current entry is the one whose addresses the game's
// setting holds, read as the game reads it; a data file that cannot be read is an error
// with Windows' reason.
TEST(CommandLineWin32Test, ListFindsTheCurrentEntryFromTheGamesSettingAndOnlyReads) {
    TempPrefix machine;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Battle.net\\Configuration", 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::string gx = defaults::GXIPs;
    RegSetValueExA(key, "Server List", 0, REG_SZ, reinterpret_cast<const BYTE*>(gx.c_str()),
                   static_cast<DWORD>(gx.size() + 1));
    RegCloseKey(key);
    Ran listed = Vantorel({L"--list"});
    EXPECT_EQ(listed.Status, 0u) << listed.Err;
    EXPECT_NE(listed.Out.find("\n* GX\t100.100.100.100\n"), std::string::npos) << listed.Out;
    EXPECT_EQ(listed.Out.find("* Battle.net"), std::string::npos) << listed.Out;
    EXPECT_FALSE(fs::exists(machine.DataFile()));
    EXPECT_EQ(SettingTheGameSees(), gx);

    fs::create_directories(machine.DataFile()); // a folder where the file belongs
    Ran unreadable = Vantorel({L"--list"});
    EXPECT_EQ(unreadable.Status, 1u);
    EXPECT_EQ(unreadable.Out, "");
    const std::string start =
        "Cannot open file C:\\WINDOWS\\Vantorel.dat: open C:\\WINDOWS\\Vantorel.dat: ";
    EXPECT_EQ(unreadable.Err.rfind(start, 0), 0u) << unreadable.Err;
    EXPECT_GT(unreadable.Err.size(), start.size() + 1) << unreadable.Err; // Windows' words
    fs::remove(machine.DataFile());
}

// The words reach the program as typed, whatever the system's code page: a name of the
// catalogue's Windows-1252 is matched exactly and printed as UTF-8.
TEST(CommandLineWin32Test, ANameOutsideAsciiChoosesItsEntry) {
    TempPrefix machine;
    TServerData record{};
    record.CurrentServer = "GX";
    record.ServerNames[1] = "GX";
    record.ServerIPs[1] = "100.100.100.100";
    record.ServerNames[2] = "Caf\xe9";
    record.ServerIPs[2] = "10.0.0.1;10.0.0.2";
    WriteRecord(machine, record);
    Ran chosen = Vantorel({L"--choose", L"Caf\u00e9"});
    EXPECT_EQ(chosen.Status, 0u) << chosen.Err;
    EXPECT_EQ(chosen.Out, "Current Server - Caf\xc3\xa9\n");
    EXPECT_EQ(SettingTheGameSees(), "10.0.0.1;10.0.0.2");

    Ran missing = Vantorel({L"--choose", L"Caf\u00e8"});
    EXPECT_EQ(missing.Status, 1u);
    EXPECT_EQ(missing.Err, "There is no server named \"Caf\xc3\xa8\" in the catalogue of "
                           "C:\\WINDOWS\\Vantorel.dat. Its servers are:\n  GX\n  Caf\xc3\xa9\n");
    EXPECT_EQ(SettingTheGameSees(), "10.0.0.1;10.0.0.2");
}

// The game is searched for and started in its own folder, where it reads the server chosen
// before, and Vantorel.exe has ended while the game still runs.
TEST(CommandLineWin32Test, LaunchStartsTheGameInItsFolderAndReturnsWhileItRuns) {
    TempPrefix machine;
    const fs::path folder = "C:\\Games\\SC";
    fs::create_directories(folder);
    fs::copy_file(Beside(L"started_program.exe"), folder / "StarCraft.exe");
    testing_support::WriteFile(folder / "hold", "");

    ASSERT_EQ(Vantorel({L"--choose", L"GX"}).Status, 0u);
    Ran launched = Vantorel({L"--launch"});
    EXPECT_EQ(launched.Status, 0u) << launched.Err;
    EXPECT_EQ(launched.Out, "Started C:\\Games\\SC\\Starcraft.exe, with the server GX.\n");
    EXPECT_EQ(WaitFor(folder / "started.txt"),
              "C:\\Games\\SC\\\nC:\\Games\\SC\n\"C:\\Games\\SC\\Starcraft.exe\"\n");
    EXPECT_EQ(ReadFile(folder / "setting.txt"), defaults::GXIPs);
    EXPECT_FALSE(fs::exists(folder / "ended.txt")); // still running
    fs::remove(folder / "hold");
    EXPECT_EQ(WaitFor(folder / "ended.txt"), "");
    EXPECT_TRUE(fs::exists(folder / "ended.txt"));

    fs::remove_all(folder);
    Ran missing = Vantorel({L"--launch"});
    EXPECT_EQ(missing.Status, 1u);
    EXPECT_EQ(missing.Out, "");
    EXPECT_EQ(missing.Err, "Starcraft.exe was not found\n");
}

TEST(CommandLineWin32Test, UsageErrorsAndTheWinePrefixOptionsExitWithTwo) {
    TempPrefix machine;
    struct Case {
        std::vector<std::wstring> arguments;
        std::string said; // part of the reason
    } cases[] = {
        {{L"--bogus"}, "Unknown option 'bogus'."},
        {{L"--list", L"--launch"}, "Give one of --list, --choose and --launch."},
        {{L"--json"}, "--json goes with --list."},
        {{L"--choose", L"GX", L"--json"}, "--json goes with --list."},
        {{L"stray"}, "Unexpected argument 'stray'."},
        {{L"--choose"}, "Missing value after '--choose'."},
        {{L"--choose", L"GX", L"--choose", L"X-Force"}, "--choose is given once."},
        {{L"--prefix", L"C:\\wine", L"--list"}, "--prefix is about Wine prefixes, on Linux"},
        {{L"--list", L"--prefix"}, "--prefix is about Wine prefixes, on Linux"},
        {{L"--prefixes"},
         "--prefixes is about Wine prefixes, on Linux; on Windows Vantorel "
         "works on this machine's C:\\WINDOWS\\Vantorel.dat and registry."},
    };
    for (const Case& c : cases) {
        Ran ran = Vantorel(c.arguments);
        EXPECT_EQ(ran.Status, 2u) << c.said;
        EXPECT_EQ(ran.Out, "");
        EXPECT_TRUE(ran.Err.starts_with("Vantorel: ")) << ran.Err;
        EXPECT_NE(ran.Err.find(c.said), std::string::npos) << ran.Err;
        EXPECT_TRUE(ran.Err.ends_with("\nTry 'Vantorel --help' for more information.\n"))
            << ran.Err;
    }
    EXPECT_FALSE(fs::exists(machine.DataFile()));
    EXPECT_EQ(SettingTheGameSees(), "(none)");
}

TEST(CommandLineWin32Test, HelpNamesTheCommandsAndTheConsoleButNoWineOption) {
    Ran help = Vantorel({L"--help"});
    EXPECT_EQ(help.Status, 0u);
    for (const char* option : {"--list", "--choose <name>", "--launch", "--json", "--version",
                               "prints to the console it was started"}) {
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(help.Out.find("--prefix"), std::string::npos) << help.Out;
    Ran version = Vantorel({L"--version"});
    EXPECT_EQ(version.Status, 0u);
    EXPECT_EQ(version.Out, "Vantorel 1.0\n");
}

// Adds a static control's text, in UTF-8, to the string at into.
BOOL CALLBACK AddStaticText(HWND child, LPARAM into) {
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    wchar_t said[4096] = {};
    int length = GetWindowTextW(child, said, 4096);
    if (std::wstring(name) == L"Static" && length > 0) {
        char utf8[16384] = {};
        WideCharToMultiByte(CP_UTF8, 0, said, length, utf8, sizeof utf8 - 1, nullptr, nullptr);
        *reinterpret_cast<std::string*>(into) += utf8;
    }
    return TRUE;
}

// The texts of a dialog box's static controls, its lines ended by line feeds alone.
std::string BoxText(HWND box) {
    std::string text;
    EnumChildWindows(box, AddStaticText, reinterpret_cast<LPARAM>(&text));
    std::erase(text, '\r');
    return text;
}

// Runs Vantorel.exe as a shortcut or Explorer does, with no console anywhere and no standard
// handles; each error box it shows is read and answered. Its exit status.
DWORD RunWithoutConsole(const std::wstring& words, std::vector<std::string>& boxes) {
    FreeConsole(); // this process's output goes to CTest's pipes, not to a console
    std::wstring line = L"\"" + Beside(L"Vantorel.exe") + L"\" " + words;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Given outright: with none at all, Wine would hand on the Linux process's own.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = INVALID_HANDLE_VALUE;
    startup.hStdError = INVALID_HANDLE_VALUE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        ADD_FAILURE() << "Vantorel.exe did not start: " << GetLastError();
        return 0xffffffff;
    }
    bool ended = false;
    for (int i = 0; i < 600 && !ended; ++i) {
        ended = WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0;
        if (HWND box = FindWindowW(L"#32770", L"Vantorel"); box != nullptr && !ended) {
            boxes.push_back(BoxText(box));
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            while (IsWindow(box) && WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
            }
        }
    }
    DWORD status = 0xffffffff;
    if (!ended) {
        ADD_FAILURE() << "Vantorel.exe did not end";
        TerminateProcess(process.hProcess, status);
    }
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

// From a shortcut a command has nowhere to print: a failure is shown in an error box, a
// success ends quietly.
TEST(CommandLineWin32Test, StartedWithoutAConsoleAFailureIsShownInAnErrorBox) {
    TempPrefix machine;
    std::vector<std::string> boxes;
    EXPECT_EQ(RunWithoutConsole(L"--choose Nope", boxes), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("There is no server named \"Nope\" in the catalogue of "
                             "C:\\WINDOWS\\Vantorel.dat. Its servers are:\n",
                             0),
              0u)
        << boxes[0];
    boxes.clear();
    EXPECT_EQ(RunWithoutConsole(L"--choose GX", boxes), 0u);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(SettingTheGameSees(), defaults::GXIPs);
}

} // namespace
