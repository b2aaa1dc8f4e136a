#pragma once

#include "platform/FileDescriptor.h"
#include "platform/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A running wineserver holds the prefix's registry in memory and writes it back over the
// files; while one runs, the registry is reached through Wine's own reg tool instead.
namespace platform::wine {

// The folders where a wineserver for the prefix keeps its lock, wherever this Wine may put
// them (upstream's /tmp/.wine-<uid>, Debian's /run/user/<uid>/wine or $TMPDIR/<name>).
std::vector<std::filesystem::path> ServerDirs(const std::filesystem::path& prefix);

// Whether a wineserver runs for the prefix: it holds a write lock on byte 0 of its lock
// file for its whole life.
bool ServerRunning(const std::filesystem::path& prefix);

// Takes the wineserver's own lock for the prefix, so that a Wine starting meanwhile waits
// until the registry files are written. Hold it briefly.
class ServerLock {
public:
    ServerLock() = default;
    ~ServerLock() { Release(); }
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;

    // False when a wineserver holds the lock, that is when one runs.
    bool Acquire(const std::filesystem::path& prefix);
    void Release();

private:
    std::vector<FileDescriptor> descriptors_;
};

// Wine's reg tool on the prefix's 32-bit view, for a key under HKEY_LOCAL_MACHINE
// ("Software\\..."), with texts in UTF-8.
Result<void> RegToolAddKey(const std::filesystem::path& prefix, std::string_view key);
Result<void> RegToolSetString(const std::filesystem::path& prefix, std::string_view key,
                              std::string_view name, std::string_view text);
// The key's export turned into UTF-8 text (an export fails when there is no such key).
Result<std::string> RegToolExport(const std::filesystem::path& prefix, std::string_view key);

} // namespace platform::wine
