#include "platform/RecordFile.h"

#include "platform/HostFiles.h"
#include "platform/wine/Prefix.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

Result<void> ReadInto(int fd, const std::filesystem::path& path, void* record, std::size_t size) {
    auto* bytes = static_cast<char*>(record);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = pread(fd, bytes + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return LastError("read", path);
        }
        if (n == 0) {
            break; // a short file: the rest stays as it was
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

SystemError NoDrive(const std::string& dosPath) {
    return SystemError{"find", dosPath, ENOENT, "the machine has no such drive"};
}

} // namespace

RecordFile::RecordFile(std::string_view dosPath) : dosPath_(dosPath) {
    if (auto ready = wine::EnsurePrefixSetUp(); !ready) {
        ReportReason("setting up the Wine prefix", ready.Error());
    }
    host_ = wine::MapDosPath(dosPath).value_or(std::filesystem::path());
}

bool RecordFile::Exists() const {
    return !host_.empty() && HostFileExists(host_);
}

Result<void> RecordFile::CreateEmpty() const {
    if (host_.empty()) {
        return NoDrive(dosPath_);
    }
    FileDescriptor file(open(host_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (!file.Valid()) {
        return LastError("create", host_);
    }
    return {};
}

Result<void> RecordFile::OpenAndRead(void* record, std::size_t size) {
    held_.Reset();
    if (host_.empty()) {
        return NoDrive(dosPath_);
    }
    FileDescriptor file(open(host_.c_str(), O_RDWR | O_CLOEXEC));
    if (file.Valid()) {
        auto read = ReadInto(file.Get(), host_, record, size);
        held_ = std::move(file);
        return read;
    }
    SystemError notWritable = LastError("open", host_);
    // A file we may not write still holds the user's catalogue: read it all the same.
    FileDescriptor readOnly(open(host_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!readOnly.Valid()) {
        return LastError("open", host_);
    }
    if (auto read = ReadInto(readOnly.Get(), host_, record, size); !read) {
        return read;
    }
    return notWritable;
}

Result<void> RecordFile::Replace(const void* record, std::size_t size) {
    held_.Reset();
    if (host_.empty()) {
        return NoDrive(dosPath_);
    }
    if (auto replaced = ReplaceFileContents(host_, record, size); !replaced) {
        return replaced;
    }
    held_.Reset(open(host_.c_str(), O_RDWR | O_CLOEXEC));
    if (!held_.Valid()) {
        // The record is on disk; only the handle is missing until the next save.
        ReportReason("holding " + dosPath_ + " open", LastError("open", host_));
    }
    return {};
}

} // namespace platform
