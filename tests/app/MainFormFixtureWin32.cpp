// SPDX-License-Identifier: MIT
// The fixture's machine on Windows: the test machine's own C: and registry, and a real
// program standing in for the game that writes down where it was started.
#include "MainFormFixture.h"
#include "gamelink/GameServerSetting.h"

#include <stdexcept>
#include <windows.h>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// The stand-in for the game, built beside the tests.
fs::path StartedProgram() {
    char self[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path(self, length);
    return path.substr(0, path.find_last_of('\\') + 1) + "started_program.exe";
}

} // namespace

void MainFormFixture::PrepareMachine() {}

std::string MainFormFixture::SettingOnDisk() const {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, GameSettingKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return "<none>";
    }
    char data[1024] = {};
    DWORD size = sizeof data - 1;
    DWORD type = REG_NONE;
    LONG status = RegQueryValueExA(key, GameSettingValue, nullptr, &type,
                                   reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) {
        return "<none>";
    }
    return std::string(data);
}

bool MainFormFixture::SettingKeyExists() const {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, GameSettingKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

void MainFormFixture::StoreSettingOfTheWrongType() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, GameSettingKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot make the game's key");
    }
    DWORD one = 1;
    LONG status = RegSetValueExA(key, GameSettingValue, 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        throw std::runtime_error("cannot store the game's setting");
    }
}

void MainFormFixture::PutGame(const fs::path& dosPath) {
    fs::create_directories(dosPath.parent_path());
    fs::copy_file(StartedProgram(), dosPath, fs::copy_options::overwrite_existing);
    games_.push_back(dosPath);
}

// The stand-in writes its folder, its current folder and its command line into
// "started.txt" beside itself; the command line is the quoted path it was started as.
std::string MainFormFixture::Started() const {
    std::string started;
    for (const fs::path& game : games_) {
        fs::path said = game.parent_path() / "started.txt";
        if (!fs::exists(said)) {
            continue;
        }
        std::string text = ReadFile(said);
        std::string::size_type second = text.find('\n', text.find('\n') + 1);
        std::string commandLine = text.substr(second + 1);
        for (char c : commandLine) {
            if (c != '"') {
                started += c;
            }
        }
    }
    return started;
}

} // namespace testing_support
