// SPDX-License-Identifier: MIT
#include "platform/Result.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace platform {

std::string SystemError::Text() const {
    std::string text = Operation;
    if (!Path.empty()) {
        text += " " + Path;
    }
    return text + ": " + (Detail.empty() ? std::string(std::strerror(Errno)) : Detail);
}

SystemError LastError(std::string operation, std::string path) {
    return SystemError{std::move(operation), std::move(path), errno, {}};
}

namespace {

std::string& LastReported() {
    static std::string context;
    return context;
}

} // namespace

void ReportReason(const std::string& context, const SystemError& error) {
    std::fprintf(stderr, "Vantorel: %s: %s\n", context.c_str(), error.Text().c_str());
    LastReported() = context;
}

bool AlreadySaid(const std::string& text) {
    const std::string& context = LastReported();
    return !context.empty() && text.starts_with(context) &&
           (text.size() == context.size() || text.compare(context.size(), 2, ": ") == 0);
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
    return close(std::exchange(fd_, -1)) == 0;
}

} // namespace platform
