#include "platform/wine/Prefix.h"

#include "platform/Codepage.h"
#include "platform/Process.h"
#include "platform/wine/SetUpWatch.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::wine {
namespace {

namespace fs = std::filesystem;

std::u16string Fold(std::string_view utf8) {
    return FoldCase(Utf8ToUtf16(utf8));
}

bool IsDirectory(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const fs::path& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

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

std::optional<fs::path>& PrefixOverride() {
    static std::optional<fs::path> dir;
    return dir;
}

} // namespace

std::optional<fs::path> SetPrefixOverride(std::optional<fs::path> dir) {
    std::swap(PrefixOverride(), dir);
    return dir;
}

std::optional<fs::path> PrefixDir() {
    if (PrefixOverride()) {
        return PrefixOverride();
    }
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
    return (wine != nullptr && *wine != '\0') ? std::string(wine) : std::string("wine");
}

bool PrefixIsSetUp() {
    auto dir = PrefixDir();
    return dir && Exists(*dir / "system.reg");
}

Result<void> EnsurePrefixSetUp() {
    auto dir = PrefixDir();
    if (!dir) {
        return SystemError{"find the Wine prefix", "", 0, "neither WINEPREFIX nor HOME names one"};
    }
    if (PrefixIsSetUp()) {
        return {};
    }
    std::error_code ec;
    fs::path logDir = fs::temp_directory_path(ec);
    if (ec) {
        logDir = "/tmp";
    }
    ProcessOptions options;
    options.Argv = {WineProgram(), "wineboot", "-i"};
    options.Environment["WINEPREFIX"] = dir->string();
    // Wine's helpers inherit and hold pipes open; files never block the wait.
    options.StdoutFile = logDir / ("vantorel-wineboot-" + std::to_string(getpid()) + ".out");
    options.StderrFile = logDir / ("vantorel-wineboot-" + std::to_string(getpid()) + ".err");
    SetUpWatched watched(*dir); // the user sees the wait, not a still screen
    options.WhileWaiting = watched.Waiting();
    auto status = RunAndWait(options);
    fs::remove(options.StdoutFile, ec);
    fs::remove(options.StderrFile, ec);
    if (!status) {
        return status.Error();
    }
    if (*status != 0) {
        return SystemError{"wineboot -i", dir->string(), 0,
                           "exit status " + std::to_string(*status)};
    }
    return {};
}

std::optional<fs::path> MapDosPath(std::string_view dosPath) {
    if (dosPath.size() < 3 || dosPath[1] != ':' || (dosPath[2] != '\\' && dosPath[2] != '/')) {
        return std::nullopt;
    }
    char letter = dosPath[0];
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
        parts.push_back(AnsiToUtf8(part));
    }
    fs::path host = root;
    bool existing = true;
    for (const auto& part : parts) {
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
    if (listed.empty()) {
        return std::nullopt;
    }
    auto exact = std::find(listed.begin(), listed.end(), name);
    return exact != listed.end() ? *exact : listed.front();
}

} // namespace platform::wine
