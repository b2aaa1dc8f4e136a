// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FileDescriptor.h"
#include "platform/Result.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A running wineserver holds the prefix's registry in memory and writes it back over the
// files; while one runs, the registry is reached through Wine's own reg tool instead.
namespace platform::wine {

// The folders where a wineserver for the prefix keeps its lock, as far as they can be
// known without creating anything: Debian's (/run/user/<uid>/wine, or $TMPDIR and the name
// in the prefix's wineserver file) and upstream's /tmp/.wine-<uid>.
std::vector<std::filesystem::path> ServerDirs(const std::filesystem::path& prefix);

// The lock file of a server folder, open for reading, when the folder, the one above it and
// the lock are this user's as Wine's server makes them (real folders of mode 0700, a regular
// file); otherwise why not. A server of this user's runs nowhere else, and anything else
// there may have been planted by another user.
Result<FileDescriptor> OpenServerLock(const std::filesystem::path& serverDir);

// Whether a wineserver runs for the prefix: it holds a write lock on byte 0 of its lock
// file for its whole life. Only locks that OpenServerLock opens count.
bool ServerRunning(const std::filesystem::path& prefix);

// Takes the lock the installed Wine's server takes for the prefix, in the folder it would
// use, creating that folder (and the prefix's wineserver file naming it) the way Wine
// does, so that a Wine starting meanwhile waits until the registry files are written.
// Hold it briefly: a Wine kept waiting gives up after about five seconds.
class ServerLock {
public:
    enum class Outcome {
        Taken,
        ServerRuns, // a wineserver holds it
        Uncertain,  // no lock that surely excludes Wine can be had; Reason() says why
    };

    ServerLock() = default;
    ~ServerLock() { Release(); }
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;

    Outcome Acquire(const std::filesystem::path& prefix);
    const SystemError& Reason() const { return reason_; }
    // Whether the lock still excludes a starting Wine: the prefix's wineserver file still
    // names the folder it is in. Wine writes that file without looking at what is there,
    // so a Wine that started at the same moment may have pointed it elsewhere.
    bool StillExcludes() const;
    void Release();

private:
    Outcome Fail(SystemError reason);

    std::filesystem::path prefix_;
    std::optional<std::string> nameFile_; // the wineserver file's content the lock relies on
    FileDescriptor lock_;
    SystemError reason_;
};

// How long one call of Wine's reg tool may take: a cold start measured up to about 2 s on
// a loaded machine, and a Wine waiting for a held server lock gives up after about 5.5 s.
inline constexpr std::chrono::seconds RegToolTimeLimit{15};

// Wine's reg tool on the prefix's 32-bit view, for a key under HKEY_LOCAL_MACHINE
// ("Software\\..."), with texts in UTF-8. Refused on a prefix of another user: Wine runs
// only in one's own, and whatever answers for theirs is theirs.
Result<void> RegToolAddKey(const std::filesystem::path& prefix, std::string_view key);
Result<void> RegToolSetString(const std::filesystem::path& prefix, std::string_view key,
                              std::string_view name, std::string_view text);
// The key's export turned into UTF-8 text (an export fails when there is no such key).
Result<std::string> RegToolExport(const std::filesystem::path& prefix, std::string_view key);

// Removes the scratch folders in C:\windows\temp that runs of this program left behind
// when they were killed (their process is gone); a live run's folder is never touched.
void RemoveStaleScratch();

} // namespace platform::wine
