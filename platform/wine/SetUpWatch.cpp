// SPDX-License-Identifier: MIT
#include "platform/wine/SetUpWatch.h"

#include <utility>

namespace platform::wine {
namespace {

// Default-constructed, all three callbacks are empty, so no set-up tells anyone anything.
SetUpWatcher current;

} // namespace

ScopedSetUpWatcher::ScopedSetUpWatcher(SetUpWatcher watcher)
    : previous_(std::exchange(current, std::move(watcher))) {}

ScopedSetUpWatcher::~ScopedSetUpWatcher() {
    current = std::move(previous_);
}

// The watcher is copied here, so a scope ending mid-set-up still lets this one's Ended be heard.
SetUpWatched::SetUpWatched(const std::filesystem::path& prefix) : watcher_(current) {
    if (watcher_.Begun) {
        watcher_.Begun(prefix);
    }
}

SetUpWatched::~SetUpWatched() {
    if (watcher_.Ended) {
        watcher_.Ended();
    }
}

std::function<void()> SetUpWatched::Waiting() const {
    return watcher_.Waiting;
}

} // namespace platform::wine
