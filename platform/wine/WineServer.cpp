#include "platform/wine/WineServer.h"

#include "platform/Codepage.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/wine/Prefix.h"
#include "platform/wine/RegistryText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::wine {
namespace {

namespace fs = std::filesystem;

std::string Hex(unsigned long long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%llx", value);
    return buffer;
}

flock LockOnFirstByte(short type) {
    flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    return lock;
}

void MakeFolders(const fs::path& folder) {
    fs::path built;
    for (const auto& part : folder) {
        built /= part;
        mkdir(built.c_str(), 0700);
    }
}

std::string ReadWhole(const fs::path& path) {
    return ReadWholeFile(path).value_or("");
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// A scratch folder inside the prefix's C: drive, so Wine's tools can name files in it
// with a DOS path.
struct Scratch {
    fs::path Host;
    std::string Dos;
};

std::optional<Scratch> MakeScratch() {
    auto temp = MapDosPath("C:\\windows\\temp");
    if (!temp) {
        return std::nullopt;
    }
    std::string pattern = (*temp / "vantorel-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    fs::path host(pattern);
    return Scratch{host, "C:\\windows\\temp\\" + host.filename().string()};
}

int RunRegTool(const fs::path& prefix, std::vector<std::string> args, const fs::path& logs) {
    ProcessOptions options;
    options.Argv = {WineProgram(), "reg"};
    options.Argv.insert(options.Argv.end(), args.begin(), args.end());
    options.Argv.push_back("/reg:32");
    options.Environment["WINEPREFIX"] = prefix.string();
    options.Environment["LC_ALL"] = "C.UTF-8";
    options.Environment["WINEDEBUG"] = "-all";
    // Wine's helper processes inherit and keep pipes open: files only.
    options.StdoutFile = logs / "reg.out";
    options.StderrFile = logs / "reg.err";
    try {
        return RunAndWait(options);
    } catch (const EOSError&) {
        return -1;
    }
}

std::string MachineKey(std::string_view key) {
    return "HKLM\\" + std::string(key);
}

} // namespace

std::vector<fs::path> ServerDirs(const fs::path& prefix) {
    struct stat st {};
    if (stat(prefix.c_str(), &st) != 0) {
        return {};
    }
    std::string server = "server-" + Hex(st.st_dev) + "-" + Hex(st.st_ino);
    std::string uid = std::to_string(getuid());
    std::vector<fs::path> dirs = {fs::path("/tmp") / (".wine-" + uid) / server};
    fs::path runUser = fs::path("/run/user") / uid;
    struct stat runStat {};
    if (stat(runUser.c_str(), &runStat) == 0 && S_ISDIR(runStat.st_mode)) {
        dirs.push_back(runUser / "wine" / server);
    }
    std::string name = Trimmed(ReadWhole(prefix / "wineserver"));
    if (!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..") {
        const char* tmp = std::getenv("TMPDIR");
        fs::path base = (tmp != nullptr && *tmp == '/') ? fs::path(tmp) : fs::path("/tmp");
        dirs.push_back(base / name / server);
    }
    return dirs;
}

bool ServerRunning(const fs::path& prefix) {
    for (const auto& dir : ServerDirs(prefix)) {
        int fd = open((dir / "lock").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        flock lock = LockOnFirstByte(F_WRLCK);
        bool held = fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        close(fd);
        if (held) {
            return true;
        }
    }
    return false;
}

bool ServerLock::Acquire(const fs::path& prefix) {
    Release();
    for (const auto& dir : ServerDirs(prefix)) {
        MakeFolders(dir);
        int fd = open((dir / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            continue; // a folder we cannot use is one no Wine of ours uses either
        }
        flock lock = LockOnFirstByte(F_WRLCK);
        if (fcntl(fd, F_SETLK, &lock) != 0) {
            int error = errno;
            close(fd);
            if (error == EACCES || error == EAGAIN) {
                Release();
                return false;
            }
            continue;
        }
        descriptors_.push_back(fd);
    }
    return true;
}

void ServerLock::Release() {
    for (int fd : descriptors_) {
        close(fd);
    }
    descriptors_.clear();
}

bool RegToolAddKey(const fs::path& prefix, std::string_view key) {
    auto scratch = MakeScratch();
    if (!scratch) {
        return false;
    }
    // An import of the bare key creates it and nothing else ("reg add" would give it an
    // empty default value, which a key opened on Windows does not get).
    std::u16string text =
        u"\uFEFFWindows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\" +
        Utf8ToUtf16(key) + u"]\r\n";
    std::vector<std::uint8_t> bytes = Utf16Bytes(text);
    int rc = -1;
    if (ReplaceFileContents(scratch->Host / "key.reg", bytes.data(), bytes.size()).empty()) {
        rc = RunRegTool(prefix, {"import", scratch->Dos + "\\key.reg"}, scratch->Host);
    }
    std::error_code ec;
    fs::remove_all(scratch->Host, ec);
    return rc == 0;
}

bool RegToolSetString(const fs::path& prefix, std::string_view key, std::string_view name,
                      std::string_view text) {
    auto scratch = MakeScratch();
    if (!scratch) {
        return false;
    }
    int rc = RunRegTool(prefix,
                        {"add", MachineKey(key), "/v", std::string(name), "/t", "REG_SZ", "/d",
                         std::string(text), "/f"},
                        scratch->Host);
    std::error_code ec;
    fs::remove_all(scratch->Host, ec);
    return rc == 0;
}

std::optional<std::string> RegToolExport(const fs::path& prefix, std::string_view key) {
    auto scratch = MakeScratch();
    if (!scratch) {
        return std::nullopt;
    }
    int rc = RunRegTool(prefix, {"export", MachineKey(key), scratch->Dos + "\\key.reg", "/y"},
                        scratch->Host);
    std::optional<std::string> text;
    if (rc == 0) {
        std::string bytes = ReadWhole(scratch->Host / "key.reg");
        std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
        std::u16string units = Utf16FromBytes(raw);
        if (!units.empty() && units.front() == 0xFEFF) {
            units.erase(0, 1);
        }
        text = Utf16ToUtf8(units);
    }
    std::error_code ec;
    fs::remove_all(scratch->Host, ec);
    return text;
}

} // namespace platform::wine
