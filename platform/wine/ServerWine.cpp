// SPDX-License-Identifier: MIT
#include "platform/wine/ServerWine.h"

#include "platform/FileDescriptor.h"
#include "platform/Process.h"
#include "platform/TrustedPath.h"
#include "platform/wine/PrefixArch.h"
#include "platform/wine/WineServer.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::wine {
namespace {

namespace fs = std::filesystem;

// Any error reading the link gives no path instead of an exception, so a /proc entry that vanishes
// during a scan is simply skipped.
std::optional<fs::path> ReadLink(const fs::path& link) {
    std::error_code ec;
    fs::path target = fs::read_symlink(link, ec);
    if (ec) {
        return std::nullopt;
    }
    return target;
}

std::optional<pid_t> LockHolder(const fs::path& serverDir) {
    auto file = OpenServerLock(serverDir);
    if (!file) {
        return std::nullopt;
    }
    flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    // F_GETLK probes for a write lock on byte 0, which any lock there conflicts with, so the
    // answer shows whether anyone holds it. F_UNLCK coming back means nobody does, and that gives
    // no pid.
    if (fcntl(file->Get(), F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) {
        return std::nullopt;
    }
    return lock.l_pid; // 0 when the holder is outside this pid namespace
}

// A process running as this user: another user's could have been started from anything.
bool RunsAsThisUser(pid_t pid) {
    // /proc/<pid> is owned by the process's user. A process that has already exited fails stat and
    // counts as not this user's.
    struct stat st {};
    return stat(("/proc/" + std::to_string(pid)).c_str(), &st) == 0 && st.st_uid == getuid();
}

// A wineserver works in its server folder, apart from short moments while it loads or
// saves the registry.
std::optional<pid_t> ServerWorkingIn(const fs::path& serverDir) {
    // The closedir deleter closes the directory on every return out of the scan.
    std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc) {
        return std::nullopt;
    }
    while (dirent* entry = readdir(proc.get())) {
        char* end = nullptr;
        // Only all-digit names are processes. "1234" gives 1234 with end at the terminator. "self"
        // gives 0, and "12x" leaves end on 'x', so both are skipped.
        long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') {
            continue;
        }
        fs::path process = fs::path("/proc") / entry->d_name;
        auto cwd = ReadLink(process / "cwd");
        // The comparison is exact, so serverDir matches only when spelled as the kernel reports a
        // cwd: absolute, with no links.
        if (!cwd || *cwd != serverDir) {
            continue;
        }
        auto exe = ReadLink(process / "exe");
        // rfind at 0 is a prefix test. It also accepts the name of a replaced binary, such as
        // "wineserver (deleted)".
        if (exe && exe->filename().string().rfind("wineserver", 0) == 0 &&
            RunsAsThisUser(static_cast<pid_t>(pid))) {
            return static_cast<pid_t>(pid);
        }
    }
    return std::nullopt;
}

bool IsExecutableFile(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The loaders a Wine build keeps together in one folder, in the order to try them.
std::optional<fs::path> LoaderIn(const fs::path& folder, bool wants64) {
    // wants64 puts wine64 first, otherwise wine. The first executable regular file wins.
    for (const char* name :
         wants64 ? std::vector{"wine64", "wine"} : std::vector{"wine", "wine64"}) {
        if (IsExecutableFile(folder / name)) {
            return folder / name;
        }
    }
    return std::nullopt;
}

std::optional<fs::path> Folder(const std::string& program) {
    auto found = FindProgram(program);
    if (!found) {
        return std::nullopt;
    }
    std::error_code ec;
    fs::path real = fs::canonical(*found, ec);
    // canonical follows links to the build's real folder. When it fails, the folder of the found
    // path itself is used.
    return ec ? found->parent_path() : real.parent_path();
}

std::string Env(const char* name) {
    // Unset and empty variables both come back empty, so callers treat them alike.
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace

std::optional<pid_t> ServerProcess(const fs::path& prefix) {
    auto dirs = ServerDirs(prefix);
    // First pass: a lock holder whose pid is positive and belongs to this user.
    for (const auto& dir : dirs) {
        if (auto holder = LockHolder(dir); holder && *holder > 0 && RunsAsThisUser(*holder)) {
            return holder;
        }
    }
    // Second pass: only folders whose lock is held, but by a pid that is 0 or not this user's, are
    // searched for a wineserver working in them.
    for (const auto& dir : dirs) {
        if (LockHolder(dir)) {
            if (auto working = ServerWorkingIn(dir)) {
                return working;
            }
        }
    }
    return std::nullopt;
}

std::optional<fs::path> ServerExecutable(const fs::path& prefix) {
    auto pid = ServerProcess(prefix);
    if (!pid) {
        return std::nullopt;
    }
    auto exe = ReadLink(fs::path("/proc") / std::to_string(*pid) / "exe");
    if (!exe) {
        return std::nullopt;
    }
    // An upgraded Wine leaves the running server's file marked as deleted; its folder still
    // names the build, whose new tools then say "version mismatch".
    std::string text = exe->string();
    // For example, "/opt/wine/bin/wineserver (deleted)" becomes "/opt/wine/bin/wineserver".
    // Requiring a longer text leaves a path that is only the suffix untouched.
    const std::string deleted = " (deleted)";
    if (text.size() > deleted.size() &&
        text.compare(text.size() - deleted.size(), deleted.size(), deleted) == 0) {
        text.erase(text.size() - deleted.size());
    }
    // A path failing CheckTrustedPath is reported and yields nothing, so ToolWine falls back to
    // the environment.
    if (auto trusted = CheckTrustedPath(text); !trusted) {
        ReportReason("Wine is not taken from beside the running wineserver " + text +
                         ", as another user could have put it there",
                     trusted.Error());
        return std::nullopt;
    }
    return fs::path(text);
}

std::string ToolWine(const fs::path& prefix) {
    // wants64 decides both which loader beside the server comes first and whether wine64 is
    // searched for below.
    const bool wants64 = !PrefixRuns32Bit(prefix);
    if (auto server = ServerExecutable(prefix)) {
        if (auto beside = LoaderIn(server->parent_path(), wants64)) {
            auto trusted = CheckTrustedPath(*beside);
            if (trusted) {
                return beside->string();
            }
            // After reporting, control falls through to $WINE and $WINESERVER, as when no server
            // runs.
            ReportReason("Wine is not taken from " + beside->string() +
                             ", as another user could have put it there",
                         trusted.Error());
        }
    }
    // A non-empty $WINE skips the $WINESERVER lookup, yet can still be replaced below by a wine64
    // found in its folder.
    std::string wine = Env("WINE");
    if (wine.empty()) {
        if (std::string server = Env("WINESERVER"); !server.empty()) {
            if (auto folder = Folder(server)) {
                if (auto beside = LoaderIn(*folder, wants64)) {
                    return beside->string();
                }
            }
        }
        // A bare name, left for PATH to resolve when run.
        wine = "wine";
    }
    // Candidates are tried in order: the folder of $WINE or "wine", then that of wine64 on PATH,
    // then /usr/lib/wine. The first folder with an executable wine64 wins.
    if (wants64) {
        // Debian's wine on PATH is a script that prefers the 32-bit loader; its loaders
        // live in /usr/lib/wine.
        for (const auto& folder :
             {Folder(wine), Folder("wine64"), std::optional<fs::path>("/usr/lib/wine")}) {
            if (folder && IsExecutableFile(*folder / "wine64")) {
                return (*folder / "wine64").string();
            }
        }
    }
    // Reached when no wine64 was found or the prefix runs 32-bit programs. The result may be a
    // bare program name.
    return wine;
}

bool SaysVersionMismatch(std::string_view errorOutput) {
    return errorOutput.find("version mismatch") != std::string_view::npos;
}

SystemError VersionMismatch(const fs::path& prefix, const std::string& wine) {
    auto server = ServerExecutable(prefix);
    // When the server's executable cannot be found or fails the trust check, the message names
    // "another Wine".
    std::string serverWine = server ? "the Wine of " + server->string() : "another Wine";
    return SystemError{
        "reach the running wineserver of the Wine prefix", prefix.string(), 0,
        "it belongs to " + serverWine + ", and " + wine +
            " cannot talk to it (version mismatch). The game or another program still runs "
            "in this prefix under that Wine: quit the game first, then try again"};
}

} // namespace platform::wine
