// SPDX-License-Identifier: MIT
#include "support/TempPrefix.h"

#include "platform/wine/WineServer.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Tells an unset variable (nullopt) apart from a set one, so that RestoreEnv can unset it again
// rather than set it to an empty string.
std::optional<std::string> GetEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void RestoreEnv(const char* name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

} // namespace

// mkdtemp makes the folder name unique. The earlier WINEPREFIX and WINE are saved before they are
// overwritten, so the destructor can put them back.
TempPrefix::TempPrefix(bool setUp) {
    std::string pattern = (fs::temp_directory_path() / "vantorel-prefix-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    dir_ = pattern;
    oldPrefix_ = GetEnv("WINEPREFIX");
    oldWine_ = GetEnv("WINE");
    setenv("WINEPREFIX", dir_.c_str(), 1);
    // The path lies inside the prefix and is never created.
    setenv("WINE", (dir_ / "no-wine-here").c_str(), 1);
    // With setUp false the folder stays empty, a prefix that Wine has not set up.
    if (setUp) {
        WriteFile(SystemReg(), SystemRegText("win64"));
        fs::create_directories(DriveC() / "windows");
        // The relative target resolves from dosdevices, so it reaches the drive_c made just above.
        AddDrive('c', "../drive_c");
    }
}

TempPrefix::~TempPrefix() {
    RestoreEnv("WINEPREFIX", oldPrefix_);
    RestoreEnv("WINE", oldWine_);
    std::error_code ec;
    // Removes each folder platform::wine::ServerDirs lists for the prefix. Its parent goes too
    // when the parent's name starts with "wine-", but fs::remove deletes only an empty folder, so
    // a parent still holding other entries stays.
    for (const auto& serverDir : platform::wine::ServerDirs(dir_)) {
        fs::remove_all(serverDir, ec);
        if (serverDir.parent_path().filename().string().rfind("wine-", 0) == 0) {
            fs::remove(serverDir.parent_path(), ec); // the folder Wine names in the prefix
        }
    }
    // Tests make folders unreadable; give them back before removing.
    for (auto it = fs::recursive_directory_iterator(
             dir_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Symlinks are skipped, because permissions would follow them out of the prefix.
        if (!it->is_symlink()) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    // With every error kept in ec, the destructor never throws.
    fs::remove_all(dir_, ec);
}

fs::path TempPrefix::DriveC() const {
    return dir_ / "drive_c";
}

fs::path TempPrefix::DataFile() const {
    return dir_ / "drive_c" / "windows" / "Vantorel.dat";
}

void TempPrefix::AddDrive(char letter, const fs::path& target) {
    fs::path devices = dir_ / "dosdevices";
    fs::create_directories(devices);
    // A relative target is taken from dosdevices, as the link will resolve it. For example,
    // "../drive_c" creates <prefix>/drive_c.
    fs::path resolved = target.is_absolute() ? target : devices / target;
    fs::create_directories(resolved);
    // The link is named by the letter and a colon ('d' gives "d:") and stores target as given. A
    // letter that already has a link makes this throw.
    fs::create_directory_symlink(target, devices / std::string{letter, ':'});
}

// Gives everyone every permission on the prefix folder and on each real folder beneath it. Files
// keep their modes, and symlinked folders are left alone. Any failure throws.
void TempPrefix::OpenToEveryone() {
    fs::permissions(dir_, fs::perms::all, fs::perm_options::replace);
    for (auto& entry : fs::recursive_directory_iterator(dir_)) {
        if (entry.is_directory() && !entry.is_symlink()) {
            fs::permissions(entry.path(), fs::perms::all, fs::perm_options::replace);
        }
    }
}

// arch "win64" with an empty body gives the header, a blank line, then "#arch=win64\n". The
// literal's four backslashes put two into the text.
std::string SystemRegText(const std::string& arch, const std::string& body) {
    std::string text = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n";
    if (!arch.empty()) {
        text += "#arch=" + arch + "\n";
    }
    return text + body;
}

void WriteScript(const fs::path& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body);
    // Mode 0755: the owner may do anything, and others may read and run the script.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

} // namespace testing_support
