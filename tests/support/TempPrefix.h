// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A temporary folder laid out like a Wine prefix that Wine has set up (system.reg,
// drive_c/windows, dosdevices/c:), with WINEPREFIX pointing at it and WINE at a program
// that does not exist, so that no test ever touches the user's prefix or a real Wine by
// accident. Everything is restored and removed on destruction.
//
// On Windows the machine is the one the tests run on (under Wine, a prefix of the tests'
// own): DriveC() is C:\ itself. The data file and the game's registry key are removed
// before and after, and so is every entry of C:\ that the test made. Dir() and the
// members about the prefix's own files are Linux's only.
class TempPrefix {
public:
    explicit TempPrefix(bool setUp = true);
    ~TempPrefix();
    TempPrefix(const TempPrefix&) = delete;
    TempPrefix& operator=(const TempPrefix&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    std::filesystem::path DriveC() const;
    std::filesystem::path DataFile() const;
    std::filesystem::path SystemReg() const { return dir_ / "system.reg"; }

    // Adds dosdevices/<letter>: pointing at target (made as a folder when missing).
    void AddDrive(char letter, const std::filesystem::path& target);
    // Lets other users (the unprivileged test child) into the folder tree.
    void OpenToEveryone();

private:
    std::filesystem::path dir_;
    std::optional<std::string> oldPrefix_;
    std::optional<std::string> oldWine_;
    std::vector<std::filesystem::path> before_; // C:\'s entries before the test (Windows)
};

// A system.reg as Wine writes it: its header, "#arch=<arch>" unless arch is empty, then body.
std::string SystemRegText(const std::string& arch, const std::string& body = "");

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& content);

// A shell script made executable.
void WriteScript(const std::filesystem::path& path, const std::string& body);

} // namespace testing_support
