// SPDX-License-Identifier: MIT
#include "gamelink/GameServerSetting.h"
#include "platform/Exception.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <windows.h>

// The game's setting through the Registry API, as the game itself, a 32-bit program, sees it.
namespace {

// A registry value as its type and raw bytes. It is used both to plant a value and to read one
// back.
struct StoredValue {
    DWORD Type;
    std::string Data; // as RegSetValueExA stores it, closing zero included where wanted
};

// Creates the game key under HKLM if needed and stores exactly the given bytes. No view flag is
// passed, so the value lands in the test program's own view.
void Store(const StoredValue& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, GameSettingKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, GameSettingValue, 0, value.Type,
                             reinterpret_cast<const BYTE*>(value.Data.data()),
                             static_cast<DWORD>(value.Data.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// The value as a program of the given view reads it; empty when it has none.
std::optional<StoredValue> Stored(REGSAM view) {
    HKEY key = nullptr;
    // view is KEY_WOW64_32KEY, KEY_WOW64_64KEY, or 0 for the caller's own view. Any failure to
    // open, a missing key included, gives nullopt.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, GameSettingKey, 0, KEY_READ | view, &key) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    char data[1024] = {};
    // size goes in as the buffer size and comes back as the number of bytes stored, so Data keeps
    // any closing zero exactly as it was written.
    DWORD size = sizeof data;
    DWORD type = REG_NONE;
    LONG status = RegQueryValueExA(key, GameSettingValue, nullptr, &type,
                                   reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return StoredValue{type, std::string(data, size)};
}

// Opens the key in the caller's own view only to test whether it exists, then closes it.
bool KeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, GameSettingKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

struct ReadCase {
    const char* name;
    StoredValue stored;
    std::string expected; // the text read, when no error
    const char* error = nullptr;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadSettingWin32Test : public ::testing::TestWithParam<ReadCase> {
protected:
    testing_support::TempPrefix machine;
};

TEST_P(ReadSettingWin32Test, ReadsTheTextOrRaisesTheRegistryError) {
    const ReadCase& c = GetParam();
    Store(c.stored);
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

const char* kInvalidType = "Invalid data type for 'Server List'";

// NoClosingZero and NoDataBytes show that data without a closing zero is still read whole.
// ZeroInside shows a zero in the middle ends the text at "ab". Ansi shows that bytes above 0x7f
// come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    RegistryApi, ReadSettingWin32Test,
    ::testing::Values(
        ReadCase{"Plain",
                 {REG_SZ, std::string("203.0.113.1;host.example\0", 25)},
                 "203.0.113.1;host.example"},
        ReadCase{"ExpandTakenLiterally", {REG_EXPAND_SZ, std::string("%HOME%;x\0", 9)}, "%HOME%;x"},
        ReadCase{"Ansi", {REG_SZ, std::string("caf\xe9 \x80\0", 7)}, "caf\xe9 \x80"},
        ReadCase{"NoClosingZero", {REG_SZ, "a;b"}, "a;b"},
        ReadCase{"ZeroInside", {REG_SZ, std::string("ab\0cd\0", 6)}, "ab"},
        ReadCase{"EmptyText", {REG_SZ, std::string("\0", 1)}, ""},
        ReadCase{"NoDataBytes", {REG_SZ, ""}, ""},
        ReadCase{"Over200", {REG_SZ, std::string(250, '7') + '\0'}, std::string(250, '7')},
        ReadCase{"Dword", {REG_DWORD, std::string("\x2a\0\0\0", 4)}, "", kInvalidType},
        ReadCase{"Binary", {REG_BINARY, "\x01\x02"}, "", kInvalidType},
        ReadCase{"MultiSz", {REG_MULTI_SZ, std::string("a\0b\0\0", 5)}, "", kInvalidType}),
    [](const auto& param) { return std::string(param.param.name); });

class SettingWin32Test : public ::testing::Test {
protected:
    testing_support::TempPrefix machine;
};

// A key that was absent before the read exists after it, yet Stored(0) finds no value in it.
TEST_F(SettingWin32Test, ReadingCreatesAMissingKeyButNoValue) {
    ASSERT_FALSE(KeyExists());
    EXPECT_EQ(ReadGameServerSetting(), "");
    EXPECT_TRUE(KeyExists());
    EXPECT_FALSE(Stored(0));
}

// The game is a 32-bit program: what it reads is the 32-bit view, where a 32-bit program's
// plain calls land; the 64-bit view stays as it was.
TEST_F(SettingWin32Test, WritingStoresATextValueInTheViewTheGameReads) {
    // A DWORD planted first has to be replaced by REG_SZ. Its 26 data bytes are the 25 characters
    // plus the closing zero.
    Store({REG_DWORD, std::string("\x01\0\0\0", 4)});
    WriteGameServerSetting("198.51.100.7;caf\xe9.example");
    auto stored = Stored(KEY_WOW64_32KEY);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(stored->Data, std::string("198.51.100.7;caf\xe9.example\0", 26));
    auto other = Stored(KEY_WOW64_64KEY);
    // The 64-bit view either lacks the value or holds something else, so the write reached only
    // the 32-bit view.
    EXPECT_TRUE(!other || other->Data != stored->Data);
    EXPECT_EQ(ReadGameServerSetting(), "198.51.100.7;caf\xe9.example");
}

// Another 32-bit program, Windows' own reg tool, reads what was written.
TEST_F(SettingWin32Test, AnotherProgramReadsTheWrittenValue) {
    WriteGameServerSetting("203.0.113.9;seen.example");
    // 2>&1 puts reg's error text into the output that is checked, and _pclose returns the tool's
    // exit code, which is zero on success.
    std::string command = std::string("reg query \"HKLM\\") + GameSettingKey + "\" /v \"" +
                          GameSettingValue + "\" 2>&1";
    FILE* output = _popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::string said;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, output) != nullptr) {
        said += buffer;
    }
    EXPECT_EQ(_pclose(output), 0) << said;
    EXPECT_NE(said.find("REG_SZ"), std::string::npos) << said;
    EXPECT_NE(said.find("203.0.113.9;seen.example"), std::string::npos) << said;
}

} // namespace
