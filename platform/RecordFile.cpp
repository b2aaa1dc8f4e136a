// SPDX-License-Identifier: MIT
#include "platform/RecordFile.h"

#include "platform/FileDescriptor.h"
#include "platform/HostFiles.h"
#include "platform/wine/Prefix.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// Reads with pread at absolute offsets, so the descriptor's own position is neither used nor
// moved. An interrupted read is retried, and end of file ends the loop early: for size 100 and a
// 60-byte file, the first pread returns 60, the next returns 0, and bytes 60 to 99 keep what they
// held.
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

struct RecordFile::HeldFile {
    FileDescriptor Fd;
};

// A setup failure is stored rather than thrown, so the object still binds. When MapDosPath gives
// nothing, host_ stays empty and every later operation first returns NoDrive.
RecordFile::RecordFile(std::string_view dosPath) : dosPath_(dosPath) {
    if (auto ready = wine::EnsurePrefixSetUp(); !ready) {
        setupProblem_ = ready.Error();
    }
    host_ = wine::MapDosPath(dosPath).value_or(std::filesystem::path());
    if (!host_.empty()) {
        RemoveStaleTemporaries(host_);
    }
}

RecordFile::~RecordFile() = default;
RecordFile::RecordFile(RecordFile&& other) noexcept = default;
RecordFile& RecordFile::operator=(RecordFile&& other) noexcept = default;

void RecordFile::Close() {
    held_.reset();
}

bool RecordFile::Held() const {
    return held_ && held_->Fd.Valid();
}

bool RecordFile::Exists() const {
    return !host_.empty() && HostFileExists(host_);
}

Result<void> RecordFile::CreateEmpty() const {
    if (host_.empty()) {
        return NoDrive(dosPath_);
    }
    auto file = OpenRegularFile(host_, O_WRONLY | O_CREAT, "create");
    if (!file) {
        return file.Error();
    }
    return {};
}

Result<void> RecordFile::OpenAndRead(void* record, std::size_t size) {
    // Clearing readOnly_ here keeps the reason from an earlier read from outliving this one.
    Close();
    readOnly_.reset();
    if (host_.empty()) {
        return NoDrive(dosPath_);
    }
    auto file = OpenRegularFile(host_, O_RDWR);
    if (file) {
        auto read = ReadInto(file->Get(), host_, record, size);
        // The file is held even when the read failed; the read's result is what the caller gets.
        held_ = std::make_unique<HeldFile>(HeldFile{std::move(*file)});
        return read;
    }
    // A file we may not write, for whatever reason (its mode, an immutable flag, a read-only
    // mount), still holds the user's catalogue: read it all the same.
    auto readOnly = OpenRegularFile(host_, O_RDONLY);
    if (!readOnly) {
        return readOnly.Error();
    }
    if (auto read = ReadInto(readOnly->Get(), host_, record, size); !read) {
        return read;
    }
    // Only the read-only open succeeded: the read-write open's error is kept as the reason, and
    // nothing is held.
    readOnly_ = file.Error();
    return {};
}

Result<void> RecordFile::Replace(const void* record, std::size_t size) {
    // Closing first means that if the replace fails, nothing stays held.
    Close();
    if (host_.empty()) {
        return NoDrive(dosPath_);
    }
    if (auto replaced = ReplaceFileContents(host_, record, size); !replaced) {
        return replaced;
    }
    auto reopened = OpenRegularFile(host_, O_RDWR);
    if (!reopened) {
        // The record is on disk; only the handle is missing until the next save.
        ReportReason("holding " + dosPath_ + " open", reopened.Error());
        return {};
    }
    held_ = std::make_unique<HeldFile>(HeldFile{std::move(*reopened)});
    return {};
}

} // namespace platform
