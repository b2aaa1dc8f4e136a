// SPDX-License-Identifier: MIT
#include "platform/wine/Prefix.h"

#include "platform/Codepage.h"
#include "platform/HostFiles.h"
#include "platform/Process.h"
#include "platform/wine/SetUpWatch.h"
#include "platform/wine/Wine32.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::wine {
namespace {

namespace fs = std::filesystem;

// Converts to UTF-16 before folding, so names are compared unit by unit as Windows compares them
// rather than byte by byte; both name comparisons below rely on this.
std::u16string Fold(std::string_view utf8) {
    return FoldCase(Utf8ToUtf16(utf8));
}

// stat follows symlinks, so a dosdevices drive link that points at a folder counts as a folder.
bool IsDirectory(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat does not follow links, so a dangling symlink still counts as present and its name is never
// looked up again without regard to case.
bool Exists(const fs::path& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Reads the whole folder instead of stopping at the first match, so CaseTwinWineTakes can prefer
// the exact spelling. Empty when the folder cannot be opened or nothing matches; the unique_ptr
// closes the listing on every return.
std::optional<std::string> FindNoCase(const fs::path& folder, const std::string& name) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) {
        return std::nullopt;
    }
    std::vector<std::string> hits;
    while (dirent* entry = readdir(dir.get())) {
        if (EqualNamesNoCase(entry->d_name, name)) {
            hits.emplace_back(entry->d_name);
        }
    }
    return CaseTwinWineTakes(hits, name);
}

// A function-local static gives one override for the whole process, made on first use; PrefixDir
// consults it before the environment.
std::optional<fs::path>& PrefixOverride() {
    static std::optional<fs::path> dir;
    return dir;
}

} // namespace

// Swapping hands the caller the previous override, so it can be put back later; passing nullopt
// clears it.
std::optional<fs::path> SetPrefixOverride(std::optional<fs::path> dir) {
    std::swap(PrefixOverride(), dir);
    return dir;
}

std::optional<fs::path> PrefixDir() {
    if (PrefixOverride()) {
        return PrefixOverride();
    }
    // An empty WINEPREFIX counts as unset. A relative one gives no prefix at all rather than a
    // fall back to $HOME/.wine.
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') {
        fs::path dir(prefix);
        if (!dir.is_absolute()) {
            return std::nullopt;
        }
        return dir;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        return std::nullopt;
    }
    return fs::path(home) / ".wine";
}

std::string WineProgram() {
    const char* wine = std::getenv("WINE");
    // An empty WINE counts as unset.
    return (wine != nullptr && *wine != '\0') ? std::string(wine) : std::string("wine");
}

bool PrefixIsSetUp() {
    auto dir = PrefixDir();
    // Only the presence of system.reg is checked, not whether it can be read.
    return dir && Exists(*dir / "system.reg");
}

namespace {

// Error 0 with a detail: SystemError::Text then prints the detail in place of a system message.
SystemError PrefixError(const fs::path& dir, std::string detail, int error = 0) {
    return SystemError{"set up the Wine prefix", dir.string(), error, std::move(detail)};
}

// Whether Wine may make (or finish) a prefix at dir; nothing is written to find out.
Result<void> CheckPrefixFolder(const fs::path& dir) {
    struct stat st {};
    // A missing folder is acceptable when its parent is a folder the user can write and enter,
    // since it will be made there. Any other stat failure is reported with its errno.
    if (stat(dir.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            return PrefixError(dir, {}, errno);
        }
        fs::path parent = dir.parent_path();
        struct stat up {};
        if (stat(parent.c_str(), &up) != 0 || !S_ISDIR(up.st_mode)) {
            return PrefixError(dir, "the folder it would be made in, " + parent.string() +
                                        ", does not exist");
        }
        if (access(parent.c_str(), W_OK | X_OK) != 0) {
            return PrefixError(dir, "it cannot be made in " + parent.string() + ": " +
                                        std::strerror(errno));
        }
        return {};
    }
    // An existing folder must be writable and enterable, and must be either a prefix already begun
    // or empty. The loop below fails on the first entry other than "." and "..".
    if (!S_ISDIR(st.st_mode)) {
        return PrefixError(dir, "it is not a folder");
    }
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        return PrefixError(dir, {}, errno);
    }
    if (Exists(dir / "drive_c") || Exists(dir / "dosdevices")) {
        return {}; // a prefix that Wine has begun: it finishes it
    }
    std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.c_str()), closedir);
    if (!listing) {
        return PrefixError(dir, {}, errno);
    }
    while (dirent* entry = readdir(listing.get())) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            return PrefixError(dir, "it is not a Wine prefix (it holds other files, and no "
                                    "system.reg or drive_c), so nothing is written into it");
        }
    }
    return {};
}

} // namespace

Result<void> EnsurePrefixSetUp() {
    // This check comes first because PrefixDir returns empty for a relative WINEPREFIX, which
    // would otherwise be reported as no prefix named at all. A prefix already set up returns
    // before wine32 is checked.
    if (const char* named = std::getenv("WINEPREFIX"); named != nullptr && *named != '\0') {
        if (!fs::path(named).is_absolute()) {
            return SystemError{"use the Wine prefix", named, 0,
                               "WINEPREFIX is a relative path; Wine needs an absolute one"};
        }
    }
    auto dir = PrefixDir();
    if (!dir) {
        return SystemError{"find the Wine prefix", "", 0, "neither WINEPREFIX nor HOME names one"};
    }
    if (PrefixIsSetUp()) {
        return {};
    }
    if (auto usable = CheckPrefixFolder(*dir); !usable) {
        return usable;
    }
    // Wine would make a 64-bit prefix without the 32-bit system files, which no later install
    // of wine32 ever adds: the game could never run there. Better no prefix at all.
    if (Wine32Missing()) {
        return PrefixError(*dir, "the 32-bit Wine (wine32) is not installed, and a prefix made "
                                 "without it can never run Starcraft, a 32-bit program, so none "
                                 "was made. Install it with\n    " +
                                     Wine32InstallCommand() + "\nand start Vantorel again");
    }
    // Wine's output goes to a folder of our own: no other user can plant a name there.
    std::string logPattern = (fs::temp_directory_path() / "vantorel-wineboot-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so logPattern then holds the created folder's name;
    // data() supplies the writable buffer it needs.
    if (mkdtemp(logPattern.data()) == nullptr) {
        return LastError("create", logPattern);
    }
    fs::path logDir = logPattern;
    ProcessOptions options;
    options.Argv = {WineProgram(), "wineboot", "-i"};
    options.Environment["WINEPREFIX"] = dir->string();
    // Wine's helpers inherit and hold pipes open; files never block the wait.
    options.StdoutFile = logDir / "out";
    options.StderrFile = logDir / "err";
    // watched must outlive RunAndWait, because its Waiting callback is called during the wait.
    SetUpWatched watched(*dir); // the user sees the wait, not a still screen
    options.WhileWaiting = watched.Waiting();
    auto status = RunAndWait(options);
    // Read before the folder is removed. A failed read gives an empty text; otherwise stderr's
    // last six lines become the message on a non-zero exit.
    std::string said = LastLines(ReadWholeFile(options.StderrFile).ValueOr(""), 6);
    std::error_code ec;
    // Removal errors are swallowed through ec, so a leftover log folder never replaces Wine's own
    // result.
    fs::remove_all(logDir, ec);
    // An error here means the process could not be run at all; a value is wineboot's exit status.
    if (!status) {
        return PrefixError(*dir, "Wine could not be started: " + status.Error().Text());
    }
    if (*status != 0) {
        return PrefixError(*dir, "wineboot failed with exit status " + std::to_string(*status) +
                                     (said.empty() ? std::string() : ":\n" + said));
    }
    return {};
}

// Example: "c:\windows\..\x.dat" gives letter 'c', root dosdevices/c:, and parts ["x.dat"], since
// ".." drops "windows". A ".." at the drive root is dropped, so no ".." reaches the host path.
std::optional<fs::path> MapDosPath(std::string_view dosPath) {
    // The path needs "X:" followed by a separator, so "C:" alone or the relative "C:foo" gives
    // empty.
    if (dosPath.size() < 3 || dosPath[1] != ':' || (dosPath[2] != '\\' && dosPath[2] != '/')) {
        return std::nullopt;
    }
    char letter = dosPath[0];
    // Only ASCII letters are accepted, and they are lowered to match the lower-case dosdevices
    // entries.
    if (letter >= 'A' && letter <= 'Z') {
        letter = static_cast<char>(letter - 'A' + 'a');
    }
    if (letter < 'a' || letter > 'z') {
        return std::nullopt;
    }
    auto prefix = PrefixDir();
    if (!prefix) {
        return std::nullopt;
    }
    fs::path root = *prefix / "dosdevices" / std::string{letter, ':'};
    if (!IsDirectory(root)) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    std::string_view rest = dosPath.substr(3);
    while (!rest.empty()) {
        auto cut = rest.find_first_of("\\/");
        std::string_view part = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        // Wine refuses these in a name; on the host they would name another file.
        if (std::any_of(part.begin(), part.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20 || std::strchr("*?<>|\"", c);
            })) {
            return std::nullopt;
        }
        // Components arrive in the system's code page and are stored as UTF-8 for the host.
        parts.push_back(AnsiToUtf8(part));
    }
    fs::path host = root;
    // Once a component is missing, none below it can exist either, so lookup without regard to
    // case stops and the rest keep their given spelling.
    bool existing = true;
    for (const auto& part : parts) {
        // An exact name is used as is, without listing the folder.
        if (existing && !Exists(host / part)) {
            if (auto match = FindNoCase(host, part)) {
                host /= *match;
                continue;
            }
            existing = false;
        }
        host /= part;
    }
    return host;
}

// Folded order first, with exact UTF-16 order only breaking ties. So "abc" and "ABC" are unequal
// but adjacent, and "ABC" sorts first since 0x41 < 0x61.
int CompareNamesNoCase(std::string_view utf8a, std::string_view utf8b) {
    std::u16string a = Fold(utf8a);
    std::u16string b = Fold(utf8b);
    if (a != b) {
        return a < b ? -1 : 1;
    }
    std::u16string exactA = Utf8ToUtf16(utf8a);
    std::u16string exactB = Utf8ToUtf16(utf8b);
    if (exactA == exactB) {
        return 0;
    }
    return exactA < exactB ? -1 : 1;
}

bool EqualNamesNoCase(std::string_view utf8a, std::string_view utf8b) {
    return Fold(utf8a) == Fold(utf8b);
}

std::optional<std::string> CaseTwinWineTakes(const std::vector<std::string>& listed,
                                             std::string_view name) {
    // Example: listed {"DATA", "data"} with name "data" gives "data"; with name "Data" it gives
    // "DATA", the first listed.
    if (listed.empty()) {
        return std::nullopt;
    }
    auto exact = std::find(listed.begin(), listed.end(), name);
    return exact != listed.end() ? *exact : listed.front();
}

} // namespace platform::wine
