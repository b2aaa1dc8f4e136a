#include "platform/HostFiles.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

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

mode_t DefaultMode() {
    mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

Result<std::string> ReadWholeFile(const fs::path& path) {
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.Valid()) {
        return LastError("open", path);
    }
    struct stat st {};
    if (fstat(file.Get(), &st) != 0) {
        return LastError("stat", path);
    }
    std::string content;
    // One byte more than the size, so that the end shows without growing the buffer.
    content.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == content.size()) {
            content.resize(done * 2); // the file has grown meanwhile
        }
        ssize_t n = read(file.Get(), content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return LastError("read", path);
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    content.resize(done);
    return content;
}

bool HostFileExists(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

Result<void> ReplaceFileContents(const fs::path& path, const void* data, std::size_t size) {
    // Write through a link to its target, so that the link stays a link.
    fs::path target = path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) {
        target = resolved;
    }
    mode_t mode = DefaultMode();
    struct stat st {};
    if (stat(target.c_str(), &st) == 0) {
        // The rename would replace even a file that may not be written; honour its mode.
        FileDescriptor probe(open(target.c_str(), O_WRONLY | O_CLOEXEC));
        if (!probe.Valid()) {
            return LastError("open", target);
        }
        mode = st.st_mode & 07777;
    }
    fs::path folder = target.parent_path();
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    FileDescriptor temp(mkostemp(pattern.data(), O_CLOEXEC));
    if (!temp.Valid()) {
        return LastError("create", pattern);
    }
    auto fail = [&pattern](const char* operation) {
        SystemError error = LastError(operation, pattern);
        unlink(pattern.c_str());
        return error;
    };
    if (fchmod(temp.Get(), mode) != 0) {
        return fail("chmod");
    }
    if (!WriteAll(temp.Get(), static_cast<const char*>(data), size)) {
        return fail("write");
    }
    if (fsync(temp.Get()) != 0) {
        return fail("flush");
    }
    if (!temp.Close()) {
        return fail("close");
    }
    if (rename(pattern.c_str(), target.c_str()) != 0) {
        return fail("rename");
    }
    // The new name is on disk only once the folder is; a failure here leaves the new
    // content in place, so it is no failure of the replace.
    FileDescriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid() && fsync(dir.Get()) != 0) {
        ReportReason("flushing the folder", LastError("flush", folder));
    }
    return {};
}

} // namespace platform
