// SPDX-License-Identifier: MIT
#pragma once

#include <utility>

namespace platform {

// The one owner of an open file descriptor: closed when the owner goes, on every path.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool Valid() const { return fd_ >= 0; }
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    // Closes the descriptor held, if any, and takes the new one.
    void Reset(int fd = -1);
    // Closes now and tells whether the close reported an error (a write-back failure).
    bool Close();

private:
    int fd_ = -1;
};

} // namespace platform
