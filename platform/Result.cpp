// SPDX-License-Identifier: MIT
#include "platform/Result.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform {

// Gives the operation, then the path if there is one, then the reason. Detail, when set, takes the
// place of errno's text.
std::string SystemError::Text() const {
    std::string text = Operation;
    if (!Path.empty()) {
        text += " " + Path;
    }
    return text + ": " + (Detail.empty() ? std::string(std::strerror(Errno)) : Detail);
}

// Must be called before anything else can change errno.
SystemError LastError(std::string operation, std::string path) {
    return SystemError{std::move(operation), std::move(path), errno, {}};
}

void FileDescriptor::Reset(int fd) {
    if (fd_ >= 0) {
        close(fd_);
    }
    fd_ = fd;
}

bool FileDescriptor::Close() {
    if (fd_ < 0) {
        return true;
    }
    // fd_ becomes -1 before close runs, so even a failed close leaves nothing for Reset or a
    // second Close to close again.
    return close(std::exchange(fd_, -1)) == 0;
}

} // namespace platform
