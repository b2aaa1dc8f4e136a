// SPDX-License-Identifier: MIT
#include "platform/HostFiles.h"

#include "platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Loops over short writes and retries after an interrupting signal; on false, errno still holds
// the failure for the caller to report.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Folders are handled before this is reached; any kind not named here gets the general words.
const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "no regular file";
}

// A folder gets EISDIR and no reason, so the system's own text is used; any other kind gets errno
// 0 and a reason naming what it is.
SystemError NotRegular(const char* operation, const fs::path& path, mode_t mode) {
    if (S_ISDIR(mode)) {
        return SystemError{operation, path.string(), EISDIR, {}}; // the system has a word for it
    }
    return SystemError{operation, path.string(), 0,
                       std::string("it is ") + KindOf(mode) + ", not a regular file"};
}

// ".Vantorel.dat." before the pid: the data file's temporary files.
std::string TemporaryStem(const std::string& name) {
    // With the name "a.dat" the stem is ".a.dat.", and OwnTempPattern with '.' then makes
    // ".a.dat.4321.XXXXXX" for process 4321.
    return "." + name + ".";
}

mode_t DefaultMode() {
    // The mask can only be read by setting it, so it is put back at once; a mask of 022 gives
    // 0644.
    mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

// The 0666 counts only when flags ask for a file to be created; O_NONBLOCK stays on the returned
// descriptor, which changes nothing for a regular file.
Result<FileDescriptor> OpenRegularFile(const fs::path& path, int flags, const char* operation) {
    // Without blocking: opening a FIFO for writing would wait for a reader for ever.
    FileDescriptor file(open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (!file.Valid()) {
        if (errno == ENXIO || errno == EISDIR) { // a FIFO without a reader, a folder
            struct stat st {};
            // The open's error is replaced by the kind only when the path is shown to be no
            // regular file.
            if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
                return NotRegular(operation, path, st.st_mode);
            }
        }
        return LastError(operation, path);
    }
    struct stat st {};
    if (fstat(file.Get(), &st) != 0) {
        return LastError("stat", path);
    }
    // A device or socket can open without error, so the kind is checked again on the open
    // descriptor.
    if (!S_ISREG(st.st_mode)) {
        return NotRegular(operation, path, st.st_mode);
    }
    return file;
}

namespace {

SystemError TooLong(const fs::path& path, std::size_t limit) {
    return SystemError{"read", path.string(), EFBIG,
                       "it is longer than the " + std::to_string(limit) +
                           " bytes read of such a file"};
}

// Reads at most `room` bytes, again after an interrupting signal; 0 at the file's end.
Result<std::size_t> ReadSome(int file, char* into, std::size_t room, const fs::path& path) {
    // Only an interrupting signal is retried; any other failure ends the loop with its error.
    for (;;) {
        ssize_t n = read(file, into, room);
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            return LastError("read", path);
        }
    }
}

} // namespace

Result<std::string> ReadWholeFile(const fs::path& path, std::size_t limit) {
    auto opened = OpenRegularFile(path, O_RDONLY);
    if (!opened) {
        return opened.Error();
    }
    FileDescriptor file = std::move(*opened);
    struct stat st {};
    if (fstat(file.Get(), &st) != 0) {
        return LastError("stat", path);
    }
    // Refused by size before any read; a file that grows while it is read is caught in the loop
    // instead.
    if (static_cast<std::uintmax_t>(st.st_size) > limit) {
        return TooLong(path, limit);
    }
    std::string content;
    // One byte more than the size, so that the end shows without growing the buffer.
    content.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        // With limit 100 and a 40-byte file the buffer is 41, and the reads bring 40 then 0.
        // Should the file reach 150 meanwhile, the buffer goes 41, 82, 101, and done passing 100
        // stops the read.
        if (done > limit) {
            return TooLong(path, limit); // it has grown meanwhile
        }
        if (done == content.size()) {
            content.resize(std::min(done * 2, limit + 1)); // the file has grown meanwhile
        }
        auto n = ReadSome(file.Get(), content.data() + done, content.size() - done, path);
        if (!n) {
            return n.Error();
        }
        if (*n == 0) {
            break;
        }
        done += *n;
    }
    content.resize(done);
    return content;
}

Result<std::string> ReadFileStart(const fs::path& path, std::size_t size) {
    auto opened = OpenRegularFile(path, O_RDONLY);
    if (!opened) {
        return opened.Error();
    }
    // A file shorter than size gives just what it holds; size 0 gives an empty text without a
    // read. The descriptor is closed when opened goes out of scope.
    std::string content(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        auto n = ReadSome(opened->Get(), content.data() + done, size - done, path);
        if (!n) {
            return n.Error();
        }
        if (*n == 0) {
            break;
        }
        done += *n;
    }
    content.resize(done);
    return content;
}

bool HostFileExists(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

Result<void> ReplaceFileContents(const fs::path& path, const void* data, std::size_t size) {
    // Links are followed first, so the temporary file sits beside the real file and the rename
    // replaces that file, not the link.
    fs::path target = ContentPath(path);
    mode_t mode = DefaultMode();
    struct stat st {};
    // A target that cannot be stat'ed is made as a new file with the umask's mode.
    bool replacing = stat(target.c_str(), &st) == 0;
    if (replacing) {
        if (!S_ISREG(st.st_mode)) {
            return NotRegular("replace", target, st.st_mode);
        }
        // The rename would replace even a file that may not be written; honour its mode.
        auto probe = OpenRegularFile(target, O_WRONLY, "replace");
        if (!probe) {
            return probe.Error();
        }
        // Stat again on the probe, so st describes exactly the file that was opened; its device
        // and inode are compared before the rename.
        if (fstat(probe->Get(), &st) != 0) {
            return LastError("stat", target);
        }
    }
    // The temporary file goes in the target's own folder so that the rename stays within one
    // filesystem.
    auto temp = WriteOwnTemp(
        (target.parent_path() / OwnTempPattern(TemporaryStem(target.filename().string()), '.'))
            .string(),
        [&](int fd) -> const char* {
            if (replacing) {
                if (const char* failed = TakeOverOwnerAndMode(fd, st, target)) {
                    return failed;
                }
            } else if (fchmod(fd, mode) != 0) {
                return "chmod";
            }
            return WriteAll(fd, static_cast<const char*>(data), size) ? nullptr : "write";
        });
    if (!temp) {
        return temp.Error();
    }
    const std::string& pattern = *temp;
    if (replacing) {
        // What is at the path now must still be the regular file that was checked.
        struct stat now {};
        // lstat, so a link put at the path meanwhile counts as a change too.
        if (lstat(target.c_str(), &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != st.st_dev ||
            now.st_ino != st.st_ino) {
            unlink(pattern.c_str());
            return SystemError{"replace", target.string(), 0,
                               "it was replaced by something else meanwhile"};
        }
    }
    return RenameIntoPlace(pattern, target);
}

const char* TakeOverOwnerAndMode(int fd, const struct stat& target, const fs::path& path) {
    // The owner first: changing it may clear the mode's special bits.
    if ((target.st_uid != geteuid() || target.st_gid != getegid()) &&
        fchown(fd, target.st_uid, target.st_gid) != 0) {
        ReportReason(path.filename().string() +
                         " keeps its mode but passes to this user, as only the superuser can "
                         "give a file away",
                     LastError("chown", path));
    }
    return fchmod(fd, target.st_mode & 07777) != 0 ? "chmod" : nullptr;
}

fs::path ContentPath(const fs::path& path) {
    char resolved[PATH_MAX];
    // realpath resolves every link and relative step; a path that does not exist yet cannot be
    // resolved and comes back as given.
    return realpath(path.c_str(), resolved) != nullptr ? fs::path(resolved) : path;
}

Result<std::string> WriteOwnTemp(std::string pattern,
                                 const std::function<const char*(int fd)>& fill) {
    // pattern is taken by value: mkostemp fills its X's in place, so the returned text is the real
    // file's name.
    FileDescriptor temp(mkostemp(pattern.data(), O_CLOEXEC));
    if (!temp.Valid()) {
        return LastError("create", pattern);
    }
    const char* failed = fill(temp.Get());
    if (failed == nullptr && fsync(temp.Get()) != 0) {
        failed = "flush";
    }
    if (failed == nullptr && !temp.Close()) {
        failed = "close";
    }
    if (failed != nullptr) {
        // The error is taken before unlink, which could change errno.
        SystemError error = LastError(failed, pattern);
        unlink(pattern.c_str());
        return error;
    }
    return pattern;
}

Result<void> RenameIntoPlace(const fs::path& temp, const fs::path& target) {
    // Within one filesystem the rename swaps the name in one step, so a reader sees the old
    // content or the new one; the error is taken before unlink can change errno.
    if (rename(temp.c_str(), target.c_str()) != 0) {
        SystemError error = LastError("rename", temp);
        unlink(temp.c_str());
        return error;
    }
    // The new name is on disk only once the folder is; a failure here leaves the new
    // content in place, so it is no failure of the replace.
    fs::path folder = target.parent_path();
    FileDescriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid() && fsync(dir.Get()) != 0) {
        ReportReason("flushing the folder", LastError("flush", folder));
    }
    return {};
}

std::string OwnTempPattern(std::string_view stem, char separator) {
    // With stem "cache", the default '-' and process 4321 this gives "cache4321-XXXXXX".
    return std::string(stem) + std::to_string(getpid()) + separator + "XXXXXX";
}

bool IsLeftOverOf(std::string_view name, std::string_view stem, char separator) {
    // For stem ".a.dat." and name ".a.dat.4321.Ab3xYz" the rest is "4321.Ab3xYz": separator at 4,
    // size 4 + 7, all digits, so pid 4321 is tested.
    if (name.substr(0, stem.size()) != stem) {
        return false;
    }
    std::string_view rest = name.substr(stem.size()); // "<pid><separator>XXXXXX"
    std::size_t at = rest.find(separator);
    // At most nine digits, so strtol cannot overflow pid_t, and the rest must end in the separator
    // and exactly six characters.
    if (at == 0 || at == std::string_view::npos || at > 9 || rest.size() != at + 7 ||
        rest.substr(0, at).find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    auto pid =
        static_cast<pid_t>(std::strtol(std::string(rest.substr(0, at)).c_str(), nullptr, 10));
    // kill with signal 0 only probes: ESRCH means no such process, while EPERM means it lives
    // under another user, and such a name is kept.
    return pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

void RemoveLeftOvers(const fs::path& folder, std::string_view stem, char separator) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) {
        return;
    }
    // Names are gathered before any removal, so the folder is not changed while it is still being
    // read.
    std::vector<std::string> stale;
    while (dirent* entry = readdir(dir.get())) {
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW makes a link neither a regular file nor a folder, so remove_all
        // never follows one; only entries owned by the effective user are taken.
        if (IsLeftOverOf(entry->d_name, stem, separator) &&
            fstatat(dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) && st.st_uid == geteuid()) {
            stale.emplace_back(entry->d_name);
        }
    }
    for (const auto& name : stale) {
        std::error_code ec;
        // remove_all answers -1 on an error; the error is reported and the remaining names are
        // still tried.
        if (fs::remove_all(folder / name, ec) == static_cast<std::uintmax_t>(-1)) {
            ReportReason("removing a leftover of a killed run",
                         SystemError{"remove", (folder / name).string(), ec.value(), {}});
        }
    }
}

void RemoveStaleTemporaries(const fs::path& path) {
    // Links are followed as in ContentPath, so the search is in the folder where
    // ReplaceFileContents made its temporary files, with the same '.' separator.
    fs::path target = path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) {
        target = resolved;
    }
    RemoveLeftOvers(target.parent_path(), TemporaryStem(target.filename().string()), '.');
}

} // namespace platform
