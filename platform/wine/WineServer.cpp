// SPDX-License-Identifier: MIT
#include "platform/wine/WineServer.h"

#include "platform/Codepage.h"
#include "platform/FileDescriptor.h"
#include "platform/HostFiles.h"
#include "platform/Process.h"
#include "platform/RegistryFile.h"
#include "platform/wine/Prefix.h"
#include "platform/wine/RegistryText.h"
#include "platform/wine/ServerWine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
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

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

constexpr mode_t kNameFileMode = 0400;
constexpr std::string_view kNameFileStem = ".wineserver.vantorel-";

std::string UserId() {
    return std::to_string(getuid());
}

std::string OwnedByOther(uid_t owner) {
    return "owned by user " + std::to_string(owner) + ", not by this user";
}

// What Wine's server insists on for each folder on the way to its lock.
std::optional<std::string> WhyNotOwnFolder(const struct stat& st) {
    if (!S_ISDIR(st.st_mode)) {
        return "not a folder (a link or a file stands there)";
    }
    if (st.st_uid != getuid()) {
        return OwnedByOther(st.st_uid);
    }
    if ((st.st_mode & 077) != 0) {
        return "open to other users";
    }
    return std::nullopt;
}

// Debian's Wine keeps its server folders in /run/user/<uid>/wine when it can open
// /run/user/<uid>, otherwise in $TMPDIR (or /tmp) under the name in the prefix's
// wineserver file; it makes that name with mkdtemp when the file is missing.
std::optional<fs::path> RunUserRoot() {
    fs::path runUser = fs::path("/run/user") / UserId();
    FileDescriptor dir(open(runUser.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.Valid()) {
        return std::nullopt;
    }
    return runUser / "wine";
}

std::string TempRoot() {
    const char* tmp = secure_getenv("TMPDIR");
    return tmp != nullptr ? std::string(tmp) : std::string("/tmp");
}

// tmp and the name joined as Wine joins them: a slash only where tmp has none.
fs::path JoinAsWine(const std::string& tmp, const std::string& name) {
    return fs::path(tmp + (!tmp.empty() && tmp.back() == '/' ? "" : "/") + name);
}

// The first line of the wineserver file as Wine's getline takes it (its newline kept);
// empty when Wine would not use the file as it is.
std::optional<std::string> ReadNameFile(const fs::path& file, SystemError& why) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) {
        why = LastError("stat", file);
        return std::nullopt;
    }
    if (st.st_uid != getuid()) {
        why = SystemError{"use", file, 0, OwnedByOther(st.st_uid)};
        return std::nullopt;
    }
    if ((st.st_mode & 0777) != kNameFileMode) {
        why = SystemError{"use", file, 0, "Wine replaces it, as its mode is not 0400"};
        return std::nullopt;
    }
    auto content = ReadWholeFile(file);
    if (!content) {
        why = content.Error();
        return std::nullopt;
    }
    if (content->empty()) {
        why = SystemError{"use", file, 0, "it is empty, and Wine fails on it"};
        return std::nullopt;
    }
    std::size_t newline = content->find('\n');
    return newline == std::string::npos ? *content : content->substr(0, newline + 1);
}

// Makes the wineserver file as Wine would (a new mkdtemp folder under tmp, its name in a
// file of mode 0400), but so that a file that appeared meanwhile wins: linked, not
// overwritten. Returns the name the file holds afterwards.
std::optional<std::string> MakeNameFile(const fs::path& prefix, const std::string& tmp,
                                        SystemError& why) {
    if (!tmp.empty() && tmp.back() == '/') {
        // Wine cuts a letter off the name it writes then, and fails on its own folder.
        why = SystemError{"use", tmp, 0, "Wine cannot make its folder under a TMPDIR ending in /"};
        return std::nullopt;
    }
    std::string folder = tmp + "/wine-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        why = LastError("create", folder);
        return std::nullopt;
    }
    std::string name = folder.substr(tmp.size() + 1);
    fs::path file = prefix / "wineserver";
    RemoveLeftOvers(prefix, kNameFileStem);
    std::string pattern = (prefix / OwnTempPattern(kNameFileStem)).string();
    FileDescriptor temp(mkostemp(pattern.data(), O_CLOEXEC));
    if (!temp.Valid()) {
        why = LastError("create", pattern);
        rmdir(folder.c_str());
        return std::nullopt;
    }
    bool written =
        fchmod(temp.Get(), kNameFileMode) == 0 &&
        write(temp.Get(), name.data(), name.size()) == static_cast<ssize_t>(name.size()) &&
        temp.Close();
    int linked = written ? link(pattern.c_str(), file.c_str()) : -1;
    int error = errno;
    unlink(pattern.c_str());
    if (linked == 0) {
        return name;
    }
    rmdir(folder.c_str());
    if (!written || error != EEXIST) {
        why = SystemError{written ? "link" : "write", file.string(), error, {}};
        return std::nullopt;
    }
    return ReadNameFile(file, why); // a Wine was first: its name counts
}

// Opens a folder of the server's path as Wine's server requires it (made with mode 0700
// when missing): a real folder, not a link, owned by this user, closed to everyone else.
Result<FileDescriptor> OpenOwnFolder(int parent, const fs::path& path) {
    struct stat st {};
    if (fstatat(parent, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            return LastError("stat", path);
        }
        if (mkdirat(parent, path.c_str(), 0700) != 0 && errno != EEXIST) {
            return LastError("create", path);
        }
        if (fstatat(parent, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            return LastError("stat", path);
        }
    }
    if (auto why = WhyNotOwnFolder(st)) {
        return SystemError{"use", path, 0, *why};
    }
    FileDescriptor dir(
        openat(parent, path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.Valid()) {
        return LastError("open", path);
    }
    struct stat opened {};
    if (fstat(dir.Get(), &opened) != 0 || opened.st_dev != st.st_dev ||
        opened.st_ino != st.st_ino) {
        return SystemError{"use", path, 0, "it changed while it was checked"};
    }
    return dir;
}

std::optional<std::string> ServerFolderName(const fs::path& prefix) {
    struct stat st {};
    if (stat(prefix.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return "server-" + Hex(st.st_dev) + "-" + Hex(st.st_ino);
}

bool LockHeldAt(const fs::path& dir) {
    auto file = OpenServerLock(dir);
    if (!file) {
        return false; // no lock file of ours: no server of ours made this folder
    }
    flock lock = LockOnFirstByte(F_WRLCK);
    return fcntl(file->Get(), F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

constexpr std::string_view kScratchStem = "vantorel-";

// A scratch folder inside the prefix's C: drive, so Wine's tools can name files in it
// with a DOS path; removed with everything in it when it goes.
class Scratch {
public:
    static Result<Scratch> Make() {
        auto temp = MapDosPath("C:\\windows\\temp");
        if (!temp) {
            return SystemError{"find", "C:\\windows\\temp", ENOENT, "the prefix has no C: drive"};
        }
        std::string pattern = (*temp / OwnTempPattern(kScratchStem)).string();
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
    struct stat st {};
    if (stat(prefix.c_str(), &st) == 0 && st.st_uid != getuid()) {
        return SystemError{"go through Wine to the registry of", prefix.string(), 0,
                           "the prefix is " + OwnedByOther(st.st_uid) +
                               ", and Wine runs only in a prefix of one's own"};
    }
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
    options.TimeLimit = RegToolTimeLimit;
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

Result<FileDescriptor> OpenServerLock(const fs::path& serverDir) {
    for (const fs::path& folder : {serverDir.parent_path(), serverDir}) {
        struct stat st {};
        if (lstat(folder.c_str(), &st) != 0) {
            return LastError("stat", folder);
        }
        if (auto why = WhyNotOwnFolder(st)) {
            return SystemError{"use", folder, 0, *why};
        }
    }
    fs::path path = serverDir / "lock";
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.Valid()) {
        return LastError("open", path);
    }
    struct stat st {};
    if (fstat(file.Get(), &st) != 0) {
        return LastError("stat", path);
    }
    if (!S_ISREG(st.st_mode)) {
        return SystemError{"use", path, 0, "not a regular file"};
    }
    if (st.st_uid != getuid()) {
        return SystemError{"use", path, 0, OwnedByOther(st.st_uid)};
    }
    return file;
}

std::vector<fs::path> ServerDirs(const fs::path& prefix) {
    auto server = ServerFolderName(prefix);
    if (!server) {
        return {};
    }
    std::vector<fs::path> dirs = {fs::path("/tmp") / (".wine-" + UserId()) / *server};
    if (auto runUser = RunUserRoot()) {
        dirs.push_back(*runUser / *server);
    } else {
        SystemError ignored;
        if (auto name = ReadNameFile(prefix / "wineserver", ignored)) {
            dirs.push_back(JoinAsWine(TempRoot(), *name) / *server);
        }
    }
    return dirs;
}

bool ServerRunning(const fs::path& prefix) {
    for (const auto& dir : ServerDirs(prefix)) {
        if (LockHeldAt(dir)) {
            return true;
        }
    }
    return false;
}

ServerLock::Outcome ServerLock::Fail(SystemError reason) {
    Release();
    reason_ = std::move(reason);
    return Outcome::Uncertain;
}

ServerLock::Outcome ServerLock::Acquire(const fs::path& prefix) {
    Release();
    prefix_ = prefix;
    struct stat st {};
    if (stat(prefix.c_str(), &st) != 0) {
        return Fail(LastError("stat", prefix));
    }
    if (st.st_uid != getuid()) {
        return Fail(SystemError{"use", prefix, 0, "Wine runs only in a prefix of this user's"});
    }
    std::string server = "server-" + Hex(st.st_dev) + "-" + Hex(st.st_ino);
    // Another build of Wine keeps its lock upstream's way; one running there owns the files
    // as much as ours would.
    if (LockHeldAt(fs::path("/tmp") / (".wine-" + UserId()) / server)) {
        return Outcome::ServerRuns;
    }

    fs::path root;
    if (auto runUser = RunUserRoot()) {
        root = *runUser;
    } else {
        std::string tmp = TempRoot();
        fs::path nameFile = prefix / "wineserver";
        SystemError why;
        struct stat nameStat {};
        bool present = stat(nameFile.c_str(), &nameStat) == 0;
        nameFile_ = present ? ReadNameFile(nameFile, why) : MakeNameFile(prefix, tmp, why);
        if (!nameFile_) {
            return Fail(why);
        }
        root = JoinAsWine(tmp, *nameFile_);
    }
    auto rootDir = OpenOwnFolder(AT_FDCWD, root);
    if (!rootDir) {
        return Fail(rootDir.Error());
    }
    auto serverDir = OpenOwnFolder(rootDir->Get(), server);
    if (!serverDir) {
        SystemError error = serverDir.Error();
        error.Path = (root / server).string();
        return Fail(error);
    }
    fs::path lockPath = root / server / "lock";
    FileDescriptor file(openat(serverDir->Get(), "lock",
                               O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!file.Valid()) {
        return Fail(LastError("open", lockPath));
    }
    struct stat lockStat {};
    if (fstat(file.Get(), &lockStat) != 0 || !S_ISREG(lockStat.st_mode)) {
        return Fail(SystemError{"use", lockPath, 0, "not a regular file"});
    }
    if (lockStat.st_uid != getuid()) {
        return Fail(SystemError{"use", lockPath, 0, OwnedByOther(lockStat.st_uid)});
    }
    // An open file description's lock: closing another descriptor of the same file in this
    // process (a check whether a server runs) leaves it in place. Wine's own lock on the
    // byte excludes it all the same.
    flock lock = LockOnFirstByte(F_WRLCK);
    if (fcntl(file.Get(), F_OFD_SETLK, &lock) != 0) {
        if (errno == EAGAIN || errno == EACCES) {
            Release();
            return Outcome::ServerRuns;
        }
        return Fail(LastError("lock", lockPath));
    }
    lock_ = std::move(file);
    if (!StillExcludes()) {
        return Fail(SystemError{"use", (prefix / "wineserver").string(), 0,
                                "a Wine starting meanwhile named another folder in it"});
    }
    return Outcome::Taken;
}

bool ServerLock::StillExcludes() const {
    if (!lock_.Valid()) {
        return false;
    }
    if (!nameFile_) {
        return true; // the folder does not depend on the file
    }
    SystemError ignored;
    return ReadNameFile(prefix_ / "wineserver", ignored) == nameFile_;
}

void ServerLock::Release() {
    lock_.Reset();
    nameFile_.reset();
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

void RemoveStaleScratch() {
    if (auto temp = MapDosPath("C:\\windows\\temp")) {
        RemoveLeftOvers(*temp, kScratchStem);
    }
}

} // namespace platform::wine
