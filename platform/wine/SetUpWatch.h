// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>

// Setting a prefix up takes Wine several seconds; whoever shows the program to the user
// watches it here, so that the wait is visible and the display keeps painting.
namespace platform::wine {

struct SetUpWatcher {
    // Wine has begun setting up the prefix in this folder.
    std::function<void(const std::filesystem::path& prefix)> Begun;
    // Called now and then while Wine works.
    std::function<void()> Waiting;
    // Wine has finished, successfully or not.
    std::function<void()> Ended;
};

// Puts a watcher in place for its own lifetime, then restores the one it replaced. There is
// none by default.
class ScopedSetUpWatcher {
public:
    explicit ScopedSetUpWatcher(SetUpWatcher watcher);
    ~ScopedSetUpWatcher();
    ScopedSetUpWatcher(const ScopedSetUpWatcher&) = delete;
    ScopedSetUpWatcher& operator=(const ScopedSetUpWatcher&) = delete;

private:
    SetUpWatcher previous_;
};

// The set-up's side: tells the watcher that the set-up has begun, and that it has ended
// when it goes.
class SetUpWatched {
public:
    explicit SetUpWatched(const std::filesystem::path& prefix);
    ~SetUpWatched();
    SetUpWatched(const SetUpWatched&) = delete;
    SetUpWatched& operator=(const SetUpWatched&) = delete;

    // For ProcessOptions::WhileWaiting; empty when nobody watches.
    std::function<void()> Waiting() const;

private:
    SetUpWatcher watcher_;
};

} // namespace platform::wine
