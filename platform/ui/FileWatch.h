// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::ui {

class TFileWatchPeer;

// Tells when a file is written or replaced by someone else (another window, a command):
// OnChange runs from the event loop. A file replaced by renaming another over it is
// followed, as its folder is watched too; a change in that folder to another file may also
// call OnChange, so it looks for itself whether the file holds something new.
class TFileWatch {
public:
    TFileWatch();
    ~TFileWatch();
    TFileWatch(const TFileWatch&) = delete;
    TFileWatch& operator=(const TFileWatch&) = delete;

    // Watches the file at the host path instead of the one watched before; an empty path
    // watches nothing.
    void Watch(const std::string& hostPath);

    std::function<void()> OnChange;

private:
    std::unique_ptr<TFileWatchPeer> peer_;
};

} // namespace platform::ui
