// SPDX-License-Identifier: MIT
#include "support/TempPrefix.h"

#include "catalog/ServerData.h"
#include "gamelink/GameServerSetting.h"

#include <algorithm>
#include <stdexcept>
#include <windows.h>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> EntriesOfC() {
    std::vector<fs::path> entries;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("C:\\", ec)) {
        entries.push_back(entry.path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// What the tests change is a player's own: only a machine made for them is used.
constexpr const char* kTestMachineMark = "C:\\vantorel-test-machine";

void RequireTestMachine() {
    // Throwing here, in the constructor, means the destructor never runs, so a machine without the
    // mark is left entirely untouched.
    if (GetFileAttributesA(kTestMachineMark) == INVALID_FILE_ATTRIBUTES) {
        throw std::runtime_error(
            std::string("not a test machine (no ") + kTestMachineMark +
            "): these tests replace C:\\WINDOWS\\Vantorel.dat, the game's registry key and "
            "C:\\Program Files\\Starcraft; run them with scripts/windows-test.sh");
    }
}

// The program's traces on the machine: its data file, what a killed save left, the game's key
// and the game at its default place.
void RemoveProgramState() {
    std::error_code ec;
    fs::remove_all("C:\\Program Files\\Starcraft", ec);
    WIN32_FIND_DATAA entry{};
    // The wildcard matches Vantorel.dat and every file whose name begins with it, such as one a
    // killed save left.
    HANDLE listing = FindFirstFileA("C:\\windows\\Vantorel.dat*", &entry);
    if (listing != INVALID_HANDLE_VALUE) {
        do {
            std::string path = std::string("C:\\windows\\") + entry.cFileName;
            // Clears the read-only attribute first, because DeleteFileA fails on a read-only file.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        } while (FindNextFileA(listing, &entry));
        FindClose(listing);
    }
    // Cuts the last component off GameSettingKey and deletes the key above it with everything
    // beneath. A key "A\\B\\C" removes "A\\B".
    std::string key = GameSettingKey;
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.substr(0, key.find_last_of('\\')).c_str());
}

} // namespace

// setUp is not used here. C:\'s entries are recorded before any cleanup, so the destructor can
// find those the test adds.
TempPrefix::TempPrefix(bool) : dir_("C:\\") {
    RequireTestMachine();
    before_ = EntriesOfC();
    RemoveProgramState();
}

fs::path TempPrefix::DriveC() const {
    return "C:\\";
}

fs::path TempPrefix::DataFile() const {
    return "C:\\windows\\Vantorel.dat";
}

TempPrefix::~TempPrefix() {
    CloseServerFile();
    RemoveProgramState();
    std::error_code ec;
    for (const auto& entry : EntriesOfC()) {
        // Only entries that were not there when the constructor ran are removed. Each file beneath
        // one gets its attributes reset first, since a read-only file would stop remove_all.
        if (!std::binary_search(before_.begin(), before_.end(), entry)) {
            for (auto it = fs::recursive_directory_iterator(entry, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
            }
            SetFileAttributesW(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
            fs::remove_all(entry, ec);
        }
    }
}

} // namespace testing_support
