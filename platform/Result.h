// SPDX-License-Identifier: MIT
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

// What a platform call returns: its value, or what failed. The layers above turn a failure
// into the design's own error and send its reason to the standard error stream.
namespace platform {

struct SystemError {
    std::string Operation; // the call that failed, such as "open" or "rename"
    std::string Path;      // the host path it was given, when there was one
    // errno; on Windows the system's error code (GetLastError's)
    int Errno = 0;
    std::string Detail; // what went wrong when no errno tells it (an exit status)

    // "open /home/p/.wine/drive_c/windows/Vantorel.dat: Permission denied"
    std::string Text() const;
};

// The error of the call that just failed, from errno.
SystemError LastError(std::string operation, std::string path = {});

// Writes "Vantorel: <context>: <reason>" to the standard error stream.
void ReportReason(const std::string& context, const SystemError& error);

// Whether an error's text is the last context reported (alone, or with its reason after a
// colon): a front end that prints errors on the same stream then has it said already.
bool AlreadySaid(const std::string& text);

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(SystemError error) : state_(std::in_place_index<1>, std::move(error)) {}

    explicit operator bool() const { return state_.index() == 0; }
    T& operator*() {
        assert(*this);
        return std::get<0>(state_);
    }
    const T& operator*() const {
        assert(*this);
        return std::get<0>(state_);
    }
    T* operator->() { return &**this; }
    const T* operator->() const { return &**this; }
    const SystemError& Error() const {
        assert(!*this);
        return std::get<1>(state_);
    }
    // For callers to whom a failure means the same as the fallback (said where used).
    T ValueOr(T fallback) const { return *this ? **this : std::move(fallback); }

private:
    std::variant<T, SystemError> state_;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(SystemError error) : error_(std::move(error)), failed_(true) {}

    explicit operator bool() const { return !failed_; }
    const SystemError& Error() const {
        assert(failed_);
        return error_;
    }

private:
    SystemError error_;
    bool failed_ = false;
};

} // namespace platform
