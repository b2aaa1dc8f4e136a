#include "platform/wine/WineServer.h"

#include "platform/Codepage.h"
#include "platform/FileDescriptor.h"
#include "platform/HostFiles.h"
#include "platform/Process.h"
#include "platform/wine/Prefix.h"
#include "platform/wine/RegistryText.h"
#include "platform/wine/ServerWine.h"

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

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// A scratch folder inside the prefix's C: drive, so Wine's tools can name files in it
// with a DOS path; removed with everything in it when it goes.
class Scratch {
public:
    static Result<Scratch> Make() {
        auto temp = MapDosPath("C:\\windows\\temp");
        if (!temp) {
            return SystemError{"find", "C:\\windows\\temp", ENOENT, "the prefix has no C: drive"};
        }
        std::string pattern = (*temp / "vantorel-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            return LastError("create", pattern);
        }
        return Scratch(pattern);
    }
    Scratch(Scratch&& other) noexcept : host_(std::exchange(other.host_, {})) {}
    Scratch& operator=(Scratch&&) = delete;
    ~Scratch() {
        if (!host_.empty()) {
            std::error_code ec;
            fs::remove_all(host_, ec);
        }
    }

    const fs::path& Host() const { return host_; }
    std::string Dos() const { return "C:\\windows\\temp\\" + host_.filename().string(); }

private:
    explicit Scratch(fs::path host) : host_(std::move(host)) {}
    fs::path host_;
};

// Runs Wine's reg tool; a tool that ran and failed says why in its error output.
Result<void> RunRegTool(const fs::path& prefix, std::vector<std::string> args,
                        const fs::path& logs) {
    ProcessOptions options;
    options.Argv = {ToolWine(prefix), "reg"}; // the running server's own Wine
    options.Argv.insert(options.Argv.end(), args.begin(), args.end());
    options.Argv.push_back("/reg:32");
    options.Environment["WINEPREFIX"] = prefix.string();
    options.Environment["LC_ALL"] = "C.UTF-8";
    options.Environment["WINEDEBUG"] = "-all";
    // Wine's helper processes inherit and keep pipes open: files only.
    options.StdoutFile = logs / "reg.out";
    options.StderrFile = logs / "reg.err";
    auto status = RunAndWait(options);
    if (!status) {
        return status.Error();
    }
    if (*status != 0) {
        std::string said = Trimmed(ReadWholeFile(options.StderrFile).ValueOr(""));
        if (SaysVersionMismatch(said)) {
            return VersionMismatch(prefix, options.Argv.front()); // no other Wine would do
        }
        return SystemError{"wine reg " + args.front(), prefix.string(), 0,
                           "exit status " + std::to_string(*status) +
                               (said.empty() ? "" : " (" + said + ")")};
    }
    return {};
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
    // A prefix without the file keeps the server folders where Wine puts them by default.
    std::string name = Trimmed(ReadWholeFile(prefix / "wineserver").ValueOr(""));
    if (!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..") {
        const char* tmp = std::getenv("TMPDIR");
        fs::path base = (tmp != nullptr && *tmp == '/') ? fs::path(tmp) : fs::path("/tmp");
        dirs.push_back(base / name / server);
    }
    return dirs;
}

bool ServerRunning(const fs::path& prefix) {
    for (const auto& dir : ServerDirs(prefix)) {
        FileDescriptor file(open((dir / "lock").c_str(), O_RDONLY | O_CLOEXEC));
        if (!file.Valid()) {
            continue; // no lock file: no server made this folder
        }
        flock lock = LockOnFirstByte(F_WRLCK);
        if (fcntl(file.Get(), F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK) {
            return true;
        }
    }
    return false;
}

bool ServerLock::Acquire(const fs::path& prefix) {
    Release();
    for (const auto& dir : ServerDirs(prefix)) {
        MakeFolders(dir);
        FileDescriptor file(open((dir / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!file.Valid()) {
            continue; // a folder we cannot use is one no Wine of ours uses either
        }
        flock lock = LockOnFirstByte(F_WRLCK);
        if (fcntl(file.Get(), F_SETLK, &lock) != 0) {
            if (errno == EACCES || errno == EAGAIN) {
                Release();
                return false;
            }
            continue; // a lock this file system cannot take guards nothing
        }
        descriptors_.push_back(std::move(file));
    }
    return true;
}

void ServerLock::Release() {
    descriptors_.clear();
}

Result<void> RegToolAddKey(const fs::path& prefix, std::string_view key) {
    auto scratch = Scratch::Make();
    if (!scratch) {
        return scratch.Error();
    }
    // An import of the bare key creates it and nothing else ("reg add" would give it an
    // empty default value, which a key opened on Windows does not get).
    std::u16string text =
        u"\uFEFFWindows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\" +
        Utf8ToUtf16(key) + u"]\r\n";
    std::vector<std::uint8_t> bytes = Utf16Bytes(text);
    if (auto written = ReplaceFileContents(scratch->Host() / "key.reg", bytes.data(), bytes.size());
        !written) {
        return written;
    }
    return RunRegTool(prefix, {"import", scratch->Dos() + "\\key.reg"}, scratch->Host());
}

Result<void> RegToolSetString(const fs::path& prefix, std::string_view key, std::string_view name,
                              std::string_view text) {
    auto scratch = Scratch::Make();
    if (!scratch) {
        return scratch.Error();
    }
    return RunRegTool(prefix,
                      {"add", MachineKey(key), "/v", std::string(name), "/t", "REG_SZ", "/d",
                       std::string(text), "/f"},
                      scratch->Host());
}

Result<std::string> RegToolExport(const fs::path& prefix, std::string_view key) {
    auto scratch = Scratch::Make();
    if (!scratch) {
        return scratch.Error();
    }
    if (auto exported =
            RunRegTool(prefix, {"export", MachineKey(key), scratch->Dos() + "\\key.reg", "/y"},
                       scratch->Host());
        !exported) {
        return exported.Error();
    }
    auto bytes = ReadWholeFile(scratch->Host() / "key.reg");
    if (!bytes) {
        return bytes.Error();
    }
    std::vector<std::uint8_t> raw(bytes->begin(), bytes->end());
    std::u16string units = Utf16FromBytes(raw);
    if (!units.empty() && units.front() == 0xFEFF) {
        units.erase(0, 1);
    }
    return Utf16ToUtf8(units);
}

} // namespace platform::wine
