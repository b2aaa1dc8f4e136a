/*
 * Reads a file whole and replaces a file's content in one step, giving failures as an empty
 * optional or an errno text rather than exceptions. Descriptor closes each descriptor it holds on
 * every return path. ReplaceFileContents takes the temporary file's descriptor back with release
 * so that its close can be checked. The replace resolves links, copies an existing file's mode,
 * writes a temporary file beside the target, flushes it, renames it over the target and then
 * flushes the folder.
 */
#include "platform/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Loops over short writes and retries after an interrupting signal; on false, errno still holds
// the failure for the caller's fail(errno).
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
    // The mask can only be read by setting it, so it is put back at once; with a mask of 022 the
    // mode is 0644.
    mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

std::string ErrorText(int error) {
    return std::strerror(error);
}

// Any failure of open, fstat or read gives nullopt. For a 10-byte file the buffer is 11, the first
// read brings 10 and the second 0, and the text is cut back to 10.
std::optional<std::string> ReadWholeFile(const fs::path& path) {
    Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (file.get() < 0 || fstat(file.get(), &st) != 0) {
        return std::nullopt;
    }
    std::string content;
    // One byte more than the size, so that the end shows without growing the buffer.
    content.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == content.size()) {
            content.resize(done * 2); // the file has grown meanwhile
        }
        ssize_t n = read(file.get(), content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    content.resize(done);
    return content;
}

bool FileExists(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string ReplaceFileContents(const fs::path& path, const void* data, std::size_t size) {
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
        Descriptor probe(open(target.c_str(), O_WRONLY | O_CLOEXEC));
        if (probe.get() < 0) {
            return ErrorText(errno);
        }
        mode = st.st_mode & 07777;
    }
    fs::path folder = target.parent_path();
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkostemp fills the X's of pattern in place, so pattern then names the real temporary file
    // for fail and for the rename.
    Descriptor temp(mkostemp(pattern.data(), O_CLOEXEC));
    if (temp.get() < 0) {
        return ErrorText(errno);
    }
    auto fail = [&pattern](int error) {
        unlink(pattern.c_str());
        return ErrorText(error);
    };
    if (fchmod(temp.get(), mode) != 0 ||
        !WriteAll(temp.get(), static_cast<const char*>(data), size) || fsync(temp.get()) != 0) {
        return fail(errno);
    }
    // Released first so that the destructor does not close it a second time; a failing close can
    // be the first report of a lost write.
    if (close(temp.release()) != 0) {
        return fail(errno);
    }
    if (rename(pattern.c_str(), target.c_str()) != 0) {
        return fail(errno);
    }
    Descriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        fsync(dir.get());
    }
    return {};
}

} // namespace platform
