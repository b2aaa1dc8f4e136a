#include "support/TempPrefix.h"

#include "catalog/ServerData.h"
#include "gamelink/GameServerSetting.h"

#include <algorithm>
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

// The program's traces on the machine: its data file, what a killed save left, the game's key.
void RemoveProgramState() {
    std::error_code ec;
    fs::path windows = "C:\\windows";
    for (const auto& entry : fs::directory_iterator(windows, ec)) {
        std::string name = entry.path().filename().string();
        if (name.size() >= 12 && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(), 12,
                                                "Vantorel.dat", 12) == CSTR_EQUAL) {
            SetFileAttributesA(entry.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
            fs::remove(entry.path(), ec);
        }
    }
    std::string key = GameSettingKey;
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.substr(0, key.find_last_of('\\')).c_str());
}

} // namespace

TempPrefix::TempPrefix(bool) : dir_("C:\\"), before_(EntriesOfC()) {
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
        if (!std::binary_search(before_.begin(), before_.end(), entry)) {
            for (auto it = fs::recursive_directory_iterator(entry, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                SetFileAttributesA(it->path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
            }
            SetFileAttributesA(entry.string().c_str(), FILE_ATTRIBUTE_NORMAL);
            fs::remove_all(entry, ec);
        }
    }
}

} // namespace testing_support
